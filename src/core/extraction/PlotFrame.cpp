#include "core/extraction/PlotFrame.h"

#include "core/extraction/CurveColour.h"
#include "core/extraction/RgbTiles.h"
#include "core/extraction/StraightLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace zelmora {

namespace {

// The lines are looked for across the clicked row and column and across these rows and columns
// beside them, so that a curve or a label lying along the click's row hides no side.
constexpr std::array<std::int32_t, 5> kScanOffsets{0, 1, 2, -9, 9};
// Runs wider than this, across a scanned row or column, are no lines.
constexpr std::int32_t kMaxSideWidth = 8;
// Shorter straight lines are ticks, labels or symbols.
constexpr double kMinSideLength = 40;
// How far a line may end from a side and still end at it: its ends are blurred by the side's
// width and anti-aliasing.
constexpr double kEndTolerance = 3;
// Outside the frame a line may go on for a tick's length (a grid line meets a tick mark, an axis
// line the tick at the corner): up to this share of its length, at least kMinTickReach pixels, as
// long as the ticks of a chart exported at a high resolution.
constexpr double kTickShare = 0.012;
constexpr double kMinTickReach = 12;
// Sides whose lines end within this many pixels as nearly are equals.
constexpr double kPastMargin = 0.75;
// The search follows this many lines of each direction nearest the click first, then twice as
// many each round until the sides are clear.
constexpr std::size_t kFirstLines = 4;
// Sides may meet at other angles than right ones (a photographed page): a line crossing a scanned
// row may drift this many pixels per pixel from where a right angle puts it.
constexpr double kTiltAllowance = 0.02;
// The share of the lines across a side's length that must end at it.
constexpr double kMinVoteShare = 0.3;

// a * column + b * row = c.
struct Line2 {
    double a = 0;
    double b = 0;
    double c = 0;
};

Line2 LineOf(const StraightLine& line) {
    // Vertical: column - slope * row = offset; horizontal: row - slope * column = offset.
    return line.vertical ? Line2{1, -line.slope, line.offset} : Line2{-line.slope, 1, line.offset};
}

Line2 Through(FramePoint p, FramePoint q) {
    const double a = q.row - p.row;
    const double b = p.column - q.column;
    return {a, b, a * p.column + b * p.row};
}

// The line through p parallel to `direction`.
Line2 Parallel(const Line2& direction, FramePoint p) {
    return {direction.a, direction.b, direction.a * p.column + direction.b * p.row};
}

FramePoint Meet(const Line2& u, const Line2& v) {
    const double determinant = u.a * v.b - u.b * v.a;
    return {(u.c * v.b - u.b * v.c) / determinant, (u.a * v.c - u.c * v.a) / determinant};
}

FramePoint AlongLine(const StraightLine& line, double along) {
    return line.vertical ? FramePoint{line.Across(along), along}
                         : FramePoint{along, line.Across(along)};
}

bool Covers(const StraightLine& line, double along, double tolerance) {
    return along >= line.from - tolerance && along <= line.to + tolerance;
}

// Where a scanned row (for vertical lines) or column (horizontal ones) crosses a run narrow
// enough to be a line: the run's strongest pixel, the line's core colour.
struct Crossing {
    bool vertical;
    std::int32_t scan;
    std::int32_t core;
};

void CollectCrossings(RgbTiles& tiles, Rgb background, bool vertical, std::int32_t scan,
                      std::vector<Crossing>& crossings) {
    const std::int32_t size = vertical ? tiles.Width() : tiles.Height();
    auto at = [&](std::int32_t across) {
        return vertical ? tiles.At(across, scan) : tiles.At(scan, across);
    };
    for (std::int32_t start = 0; start < size;) {
        if (BackgroundLike(at(start), background)) {
            ++start;
            continue;
        }
        std::int32_t end = start;
        std::int32_t core = start;
        double strongest = 0;
        while (end < size && !BackgroundLike(at(end), background)) {
            const Rgb p = at(end);
            const double distance =
                std::hypot(p.r - background.r, p.g - background.g, p.b - background.b);
            if (distance > strongest) {
                strongest = distance;
                core = end;
            }
            ++end;
        }
        if (end - start <= kMaxSideWidth) {
            crossings.push_back({vertical, scan, core});
        }
        start = end;
    }
}

enum class End { First, Last };

// How far `line` goes on past `side` at its first or last end, when it ends there: the end lies
// on the side, or beyond it by no more than a tick's length, outward being towards the end.
std::optional<double> PastSide(const StraightLine& line, End end, const StraightLine& side) {
    const double along = end == End::First ? line.from : line.to;
    const FramePoint p = AlongLine(line, along);
    // Where the end lies in the side's own coordinates.
    const double sideAlong = side.vertical ? p.row : p.column;
    const double sideAcross = side.vertical ? p.column : p.row;
    const double tolerance = kEndTolerance + side.width;
    if (!Covers(side, sideAlong, tolerance)) {
        return std::nullopt;
    }
    const double past = (sideAcross - side.Across(sideAlong)) * (end == End::First ? -1 : 1);
    if (past < -tolerance || past > std::max(kMinTickReach, kTickShare * line.Length())) {
        return std::nullopt;
    }
    return past;
}

// Whether `line` reaches `side` between the side's ends: it crosses the side, or ends at it or
// near it.
bool Reaches(const StraightLine& line, const StraightLine& side) {
    const FramePoint meet = Meet(LineOf(line), LineOf(side));
    const double alongSide = side.vertical ? meet.row : meet.column;
    const double alongLine = line.vertical ? meet.row : meet.column;
    const double reach =
        kEndTolerance + side.width + std::max(kMinTickReach, kTickShare * line.Length());
    return Covers(side, alongSide, kEndTolerance + line.width) && Covers(line, alongLine, reach);
}

// The side among the candidates that the most lines of the other direction end at; among equals
// the one they end at most nearly (a grid line just inside the frame has the lines end a tick's
// length past it), then the nearest to the click. A side needs the votes of at least
// kMinVoteShare of the lines that reach it: a grid line where one of the lines crossing it happens
// to stop (at a curve drawn over it) is no side. No side when none has them.
struct Choice {
    const StraightLine* side = nullptr;
    std::size_t votes = 0;
    // The lines of the other direction that reach the side.
    std::size_t reaching = 0;
};

Choice ChooseSide(const std::vector<const StraightLine*>& candidates,
                  const std::vector<StraightLine>& lines, End end, FramePoint click) {
    Choice best;
    double bestPast = 0;
    double bestDistance = 0;
    for (const StraightLine* side : candidates) {
        std::size_t votes = 0;
        std::size_t reaching = 0;
        double past = 0;
        for (const StraightLine& line : lines) {
            if (line.vertical == side->vertical || !Reaches(line, *side)) {
                continue;
            }
            ++reaching;
            if (const std::optional<double> beyond = PastSide(line, end, *side)) {
                ++votes;
                past += std::abs(*beyond);
            }
        }
        if (votes == 0 || double(votes) < kMinVoteShare * double(reaching)) {
            continue;
        }
        past /= double(votes);
        const double distance = std::abs(side->vertical ? side->Across(click.row) - click.column
                                                        : side->Across(click.column) - click.row);
        const bool better =
            votes > best.votes ||
            (votes == best.votes && (past < bestPast - kPastMargin ||
                                     (past <= bestPast + kPastMargin && distance < bestDistance)));
        if (better) {
            best = {side, votes, reaching};
            bestPast = past;
            bestDistance = distance;
        }
    }
    return best;
}

// The four sides chosen among the lines found so far.
struct Sides {
    Choice left;
    Choice right;
    Choice top;
    Choice bottom;
};

Sides ChooseSides(const std::vector<StraightLine>& lines, FramePoint click) {
    // The candidates on each side of the click.
    std::vector<const StraightLine*> lefts;
    std::vector<const StraightLine*> rights;
    std::vector<const StraightLine*> tops;
    std::vector<const StraightLine*> bottoms;
    for (const StraightLine& line : lines) {
        const double along = line.vertical ? click.row : click.column;
        const double across = line.vertical ? click.column : click.row;
        if (!Covers(line, along, kEndTolerance)) {
            continue;
        }
        const double off = line.Across(along) - across;
        if (std::abs(off) <= line.width / 2) {
            continue;
        }
        (line.vertical ? (off < 0 ? lefts : rights) : (off < 0 ? tops : bottoms)).push_back(&line);
    }
    return {ChooseSide(lefts, lines, End::First, click),
            ChooseSide(rights, lines, End::Last, click), ChooseSide(tops, lines, End::First, click),
            ChooseSide(bottoms, lines, End::Last, click)};
}

// The straight lines through the crossings, each followed only when the search asks for it:
// following a line reads the picture along its whole length, and a chart's grid may hold
// hundreds of them. The search follows the lines nearest the click first, then those where the
// lines followed end (where the frame's sides are), until the sides are clear.
class LineSearch {
public:
    LineSearch(RgbTiles& tiles, Rgb background, std::vector<Crossing> crossings, FramePoint click)
        : tiles_(tiles), background_(background), crossings_(std::move(crossings)) {
        // Nearest the click first, in each direction.
        std::stable_sort(crossings_.begin(), crossings_.end(),
                         [&](const Crossing& a, const Crossing& b) {
                             auto distance = [&](const Crossing& c) {
                                 return std::abs(c.core - (c.vertical ? click.column : click.row));
                             };
                             return distance(a) < distance(b);
                         });
        followed_.assign(crossings_.size(), false);
    }

    const std::vector<StraightLine>& Lines() const { return lines_; }

    // The lines followed in one direction.
    std::size_t Count(bool vertical) const {
        return std::size_t(std::count_if(lines_.begin(), lines_.end(), [&](const StraightLine& l) {
            return l.vertical == vertical;
        }));
    }

    // Whether every crossing of the direction has been followed.
    bool AllFollowed(bool vertical) const {
        for (std::size_t i = 0; i < crossings_.size(); ++i) {
            if (crossings_[i].vertical == vertical && !followed_[i]) {
                return false;
            }
        }
        return true;
    }

    // Follows the `count` crossings of the direction nearest the click that no line found covers.
    void FollowNearest(bool vertical, std::size_t count) {
        for (std::size_t i = 0; i < crossings_.size() && Count(vertical) < count; ++i) {
            if (crossings_[i].vertical == vertical && !followed_[i]) {
                Follow(i);
            }
        }
    }

    // Follows the crossings of the other direction where the lines found end: a side lies there,
    // or a tick's length inside.
    void FollowWhereLinesEnd() {
        for (; endsLookedAt_ < lines_.size(); ++endsLookedAt_) {
            const StraightLine line = lines_[endsLookedAt_];
            const double reach = kEndTolerance + kMaxSideWidth +
                                 std::max(kMinTickReach, kTickShare * line.Length()) + 1;
            for (const double along : {line.from, line.to}) {
                const FramePoint end = AlongLine(line, along);
                for (std::size_t i = 0; i < crossings_.size(); ++i) {
                    const Crossing& c = crossings_[i];
                    if (c.vertical == line.vertical || followed_[i]) {
                        continue;
                    }
                    // The crossing's line, tilted as this one is, where this one ends; sides that
                    // meet at other angles than right ones are allowed for in the reach.
                    const double endAlong = c.vertical ? end.row : end.column;
                    const double endAcross = c.vertical ? end.column : end.row;
                    const double distance = std::abs(endAlong - c.scan);
                    const double across = c.core - line.slope * (endAlong - c.scan);
                    if (std::abs(across - endAcross) <= reach + kTiltAllowance * distance) {
                        Follow(i);
                    }
                }
            }
        }
    }

private:
    void Follow(std::size_t index) {
        followed_[index] = true;
        const Crossing& c = crossings_[index];
        const bool known = std::any_of(lines_.begin(), lines_.end(), [&](const StraightLine& l) {
            return l.vertical == c.vertical && Covers(l, c.scan, 0) &&
                   std::abs(l.Across(c.scan) - c.core) <= l.width / 2 + 1.5;
        });
        if (known) {
            return;
        }
        const Rgb core = c.vertical ? tiles_.At(c.core, c.scan) : tiles_.At(c.scan, c.core);
        const LineInk ink(background_, core, true);
        if (const std::optional<StraightLine> line =
                TraceStraightLine(tiles_, ink, c.vertical, c.scan, c.core);
            line && line->Length() >= kMinSideLength) {
            lines_.push_back(*line);
        }
    }

    RgbTiles& tiles_;
    Rgb background_;
    std::vector<Crossing> crossings_;
    std::vector<bool> followed_;
    std::vector<StraightLine> lines_;
    std::size_t endsLookedAt_ = 0;
};

struct Chosen {
    const StraightLine* side = nullptr;
    Line2 line;
};

// Whether the sides chosen stand, whatever the lines not followed yet would add: enough lines
// of each direction are known, each side drawn has the votes of at least half the lines that
// reach it, and a side not drawn has its opposite drawn.
bool Clear(const Sides& sides, const LineSearch& search) {
    for (const bool vertical : {true, false}) {
        if (search.Count(vertical) < kFirstLines && !search.AllFollowed(vertical)) {
            return false;
        }
    }
    auto stands = [](const Choice& side, const Choice& opposite) {
        if (!side.side) {
            return opposite.side != nullptr;
        }
        return 2 * side.votes >= side.reaching;
    };
    return stands(sides.left, sides.right) && stands(sides.right, sides.left) &&
           stands(sides.top, sides.bottom) && stands(sides.bottom, sides.top);
}

double SignedDistance(const Line2& line, FramePoint p) {
    return (line.a * p.column + line.b * p.row - line.c) / std::hypot(line.a, line.b);
}

} // namespace

bool PlotFrame::Contains(double column, double row, double margin) const {
    const FramePoint centre{
        (topLeft.column + topRight.column + bottomRight.column + bottomLeft.column) / 4,
        (topLeft.row + topRight.row + bottomRight.row + bottomLeft.row) / 4};
    for (const FrameSide* side : {&left, &top, &right, &bottom}) {
        const Line2 line = Through(side->from, side->to);
        const double inward = SignedDistance(line, centre) < 0 ? -1 : 1;
        if (inward * SignedDistance(line, {column, row}) < side->width / 2 + margin) {
            return false;
        }
    }
    return true;
}

bool PlotFrame::RowSpan(double row, double margin, double& from, double& to) const {
    const FramePoint centre{
        (topLeft.column + topRight.column + bottomRight.column + bottomLeft.column) / 4,
        (topLeft.row + topRight.row + bottomRight.row + bottomLeft.row) / 4};
    from = -std::numeric_limits<double>::infinity();
    to = std::numeric_limits<double>::infinity();
    for (const FrameSide* side : {&left, &top, &right, &bottom}) {
        // Inside is where inward * (a * column + b * row - c) / |(a, b)| >= limit.
        const Line2 line = Through(side->from, side->to);
        const double inward = SignedDistance(line, centre) < 0 ? -1 : 1;
        const double norm = std::hypot(line.a, line.b);
        const double limit = (side->width / 2 + margin) * norm;
        const double slope = inward * line.a;
        const double rest = inward * (line.b * row - line.c);
        if (slope > 0) {
            from = std::max(from, (limit - rest) / slope);
        } else if (slope < 0) {
            to = std::min(to, (limit - rest) / slope);
        } else if (rest < limit) {
            return false;
        }
    }
    return from <= to;
}

std::optional<PlotFrame> FindPlotFrame(const PictureSource& picture, std::int32_t column,
                                       std::int32_t row) {
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) {
        return std::nullopt;
    }
    const Rgb background = DominantColour(picture);
    RgbTiles tiles(picture);
    std::vector<Crossing> crossings;
    for (const std::int32_t offset : kScanOffsets) {
        if (row + offset >= 0 && row + offset < picture.height) {
            CollectCrossings(tiles, background, true, row + offset, crossings);
        }
        if (column + offset >= 0 && column + offset < picture.width) {
            CollectCrossings(tiles, background, false, column + offset, crossings);
        }
    }
    const FramePoint click{double(column), double(row)};
    LineSearch search(tiles, background, std::move(crossings), click);
    Sides sides;
    for (std::size_t count = kFirstLines;; count *= 2) {
        search.FollowNearest(true, count);
        search.FollowNearest(false, count);
        search.FollowWhereLinesEnd();
        sides = ChooseSides(search.Lines(), click);
        const bool allFollowed = search.AllFollowed(true) && search.AllFollowed(false);
        if (allFollowed || Clear(sides, search)) {
            break;
        }
    }
    Chosen left{sides.left.side, {}};
    Chosen right{sides.right.side, {}};
    Chosen top{sides.top.side, {}};
    Chosen bottom{sides.bottom.side, {}};
    if (!(left.side || right.side) || !(top.side || bottom.side)) {
        return std::nullopt;
    }
    for (Chosen* chosen : {&left, &right, &top, &bottom}) {
        if (chosen->side) {
            chosen->line = LineOf(*chosen->side);
        }
    }
    // A side that is not drawn runs through the ends of the drawn sides across it, or through the
    // one end there is parallel to the side opposite it (which is drawn, or no frame was found).
    auto place = [](Chosen& missing, const Chosen& opposite, const Chosen& one, const Chosen& two,
                    End end) {
        std::vector<FramePoint> ends;
        for (const Chosen* across : {&one, &two}) {
            if (across->side) {
                ends.push_back(AlongLine(*across->side, end == End::First ? across->side->from
                                                                          : across->side->to));
            }
        }
        missing.line =
            ends.size() == 2 ? Through(ends[0], ends[1]) : Parallel(opposite.line, ends[0]);
    };
    if (!left.side) {
        place(left, right, top, bottom, End::First);
    }
    if (!right.side) {
        place(right, left, top, bottom, End::Last);
    }
    if (!top.side) {
        place(top, bottom, left, right, End::First);
    }
    if (!bottom.side) {
        place(bottom, top, left, right, End::Last);
    }
    PlotFrame frame;
    frame.topLeft = Meet(left.line, top.line);
    frame.topRight = Meet(right.line, top.line);
    frame.bottomRight = Meet(right.line, bottom.line);
    frame.bottomLeft = Meet(left.line, bottom.line);
    auto side = [](const Chosen& chosen, FramePoint from, FramePoint to) {
        return FrameSide{from, to, chosen.side ? chosen.side->width : 0, chosen.side != nullptr};
    };
    frame.left = side(left, frame.topLeft, frame.bottomLeft);
    frame.right = side(right, frame.topRight, frame.bottomRight);
    frame.top = side(top, frame.topLeft, frame.topRight);
    frame.bottom = side(bottom, frame.bottomLeft, frame.bottomRight);
    if (!frame.Contains(column, row)) {
        return std::nullopt;
    }
    return frame;
}

} // namespace zelmora
