#include "core/extraction/PlotFrame.h"

#include "core/extraction/CurveColour.h"
#include "core/extraction/RgbTiles.h"
#include "core/extraction/StraightLine.h"

#include <algorithm>
#include <array>
#include <cmath>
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
// Outside the frame a line may go on for a tick's length (a grid line meets a tick mark): up to
// this share of its length, at least kMinTickReach pixels.
constexpr double kTickShare = 0.012;
constexpr double kMinTickReach = 6;
// Sides whose lines end within this many pixels as nearly are equals.
constexpr double kPastMargin = 0.75;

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

// Every straight line of at least kMinSideLength crossing the scanned row (for vertical lines)
// or column (horizontal ones), each once.
void CollectLines(RgbTiles& tiles, Rgb background, bool vertical, std::int32_t scan,
                  std::vector<StraightLine>& lines) {
    const std::int32_t size = vertical ? tiles.Width() : tiles.Height();
    auto at = [&](std::int32_t across) {
        return vertical ? tiles.At(across, scan) : tiles.At(scan, across);
    };
    auto known = [&](std::int32_t across) {
        return std::any_of(lines.begin(), lines.end(), [&](const StraightLine& line) {
            return line.vertical == vertical && Covers(line, scan, 0) &&
                   std::abs(line.Across(scan) - across) <= line.width / 2 + 1.5;
        });
    };
    for (std::int32_t start = 0; start < size;) {
        if (BackgroundLike(at(start), background)) {
            ++start;
            continue;
        }
        std::int32_t end = start;
        // The run's strongest pixel is the line's core colour.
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
        if (end - start <= kMaxSideWidth && !known(core)) {
            const LineInk ink(background, at(core), true);
            if (const std::optional<StraightLine> line =
                    TraceStraightLine(tiles, ink, vertical, scan, core);
                line && line->Length() >= kMinSideLength) {
                lines.push_back(*line);
            }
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

// The side among the candidates that the most lines of the other direction end at; among equals
// the one they end at most nearly (a grid line just inside the frame has the lines end a tick's
// length past it), then the nearest to the click. Nothing when no line ends at any.
const StraightLine* ChooseSide(const std::vector<const StraightLine*>& candidates,
                               const std::vector<StraightLine>& lines, End end, FramePoint click) {
    const StraightLine* best = nullptr;
    int bestVotes = 0;
    double bestPast = 0;
    double bestDistance = 0;
    for (const StraightLine* side : candidates) {
        int votes = 0;
        double past = 0;
        for (const StraightLine& line : lines) {
            if (line.vertical == side->vertical) {
                continue;
            }
            if (const std::optional<double> beyond = PastSide(line, end, *side)) {
                ++votes;
                past += std::abs(*beyond);
            }
        }
        if (votes == 0) {
            continue;
        }
        past /= votes;
        const double distance = std::abs(side->vertical ? side->Across(click.row) - click.column
                                                        : side->Across(click.column) - click.row);
        const bool better =
            votes > bestVotes ||
            (votes == bestVotes && (past < bestPast - kPastMargin ||
                                    (past <= bestPast + kPastMargin && distance < bestDistance)));
        if (better) {
            best = side;
            bestVotes = votes;
            bestPast = past;
            bestDistance = distance;
        }
    }
    return best;
}

struct Chosen {
    const StraightLine* side = nullptr;
    Line2 line;
};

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

std::optional<PlotFrame> FindPlotFrame(const PictureSource& picture, std::int32_t column,
                                       std::int32_t row) {
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) {
        return std::nullopt;
    }
    const Rgb background = DominantColour(picture);
    RgbTiles tiles(picture);
    std::vector<StraightLine> lines;
    for (const std::int32_t offset : kScanOffsets) {
        if (row + offset >= 0 && row + offset < picture.height) {
            CollectLines(tiles, background, true, row + offset, lines);
        }
        if (column + offset >= 0 && column + offset < picture.width) {
            CollectLines(tiles, background, false, column + offset, lines);
        }
    }
    // The candidates on each side of the click, each with its signed distance from the click.
    std::vector<const StraightLine*> lefts;
    std::vector<const StraightLine*> rights;
    std::vector<const StraightLine*> tops;
    std::vector<const StraightLine*> bottoms;
    for (const StraightLine& line : lines) {
        const double along = line.vertical ? row : column;
        const double across = line.vertical ? column : row;
        if (!Covers(line, along, kEndTolerance)) {
            continue;
        }
        const double off = line.Across(along) - across;
        if (std::abs(off) <= line.width / 2) {
            continue;
        }
        (line.vertical ? (off < 0 ? lefts : rights) : (off < 0 ? tops : bottoms)).push_back(&line);
    }
    const FramePoint click{double(column), double(row)};
    Chosen left{ChooseSide(lefts, lines, End::First, click), {}};
    Chosen right{ChooseSide(rights, lines, End::Last, click), {}};
    Chosen top{ChooseSide(tops, lines, End::First, click), {}};
    Chosen bottom{ChooseSide(bottoms, lines, End::Last, click), {}};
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
