#include "core/extraction/CurveTrace.h"

#include "core/extraction/CurveColour.h"
#include "core/extraction/CurveSeed.h"
#include "core/extraction/PathFollower.h"
#include "core/extraction/TraceTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace zelmora {

namespace {

// A seed on a faint pixel starts from the curve pixel nearest it within this many pixels.
constexpr std::int32_t kSeedReach = 3;
// The region of curve pixels bridges runs of up to this many pixels that are not the curve's.
constexpr std::int32_t kMaxGap = 5;
constexpr std::int32_t kBridgeRadius = kMaxGap + 1;
// The stroke's width and direction at the seed are measured over this radius.
constexpr std::int32_t kShapeRadius = 4;
// Faint pixels beyond a run of curve pixels that count towards the stroke's width.
constexpr std::int32_t kEdgePixels = 2;
// Where the curve pixels within kShapeRadius show no clear direction (kClearElongation: a dot of
// a dotted line, a crossing), the direction is taken over kWideShapeRadius.
constexpr std::int32_t kWideShapeRadius = 10;
// The width is also measured at up to kWidthSteps steps of this many pixels from the seed either
// way along the stroke, farther than a marker drawn on the line reaches from its centre; at up to
// kNearWidthSteps where the stroke shows no clear direction.
constexpr std::int32_t kWidthOffset = 3;
constexpr std::int32_t kWidthSteps = 5;
constexpr std::int32_t kNearWidthSteps = 2;
// The neighbours of a pixel that lie ahead of it along the stroke: within about 45 degrees. A
// piece goes on ahead where one of them holds this share of the curve's colour (less is the halo
// a JPEG leaves around a dash's end).
constexpr double kAheadCosine = 0.7;
constexpr double kAheadShare = 0.3;
// Curve pixels the path leaves this far from its centre line belong to another branch when there
// are at least kMinBranchPixels of them (and kBranchWidths stroke widths' worth).
constexpr double kCoverMargin = 2.5;
constexpr std::size_t kMinBranchPixels = 30;
constexpr double kBranchWidths = 12;
// A branch is a branch of its own when this share of its positions lies apart from the path.
constexpr double kApartShare = 0.5;
// A branch joins the path where their ends lie within this many stroke widths (plus kJoinExtra).
constexpr double kJoinWidths = 3;
constexpr double kJoinExtra = 6;
// Positions of a loop lie beside another branch when within the stroke's width (plus
// kBesideMargin) of a position more than kBesideApartWidths widths (plus kBesideApartExtra)
// positions away along the path.
constexpr double kBesideMargin = 2;
constexpr double kBesideApartWidths = 4;
constexpr double kBesideApartExtra = 8;
// Branches joined at most.
constexpr int kMaxBranches = 3;
// How far beyond a gap the stroke is looked for, as a share of the picture's larger side.
constexpr double kGoesOnShare = 0.3;

struct Pixel {
    std::int32_t column;
    std::int32_t row;
};

// The curve's pixels connected to the seed, marked in the tiles.
struct Region {
    std::int64_t pixels = 0;
    std::vector<Pixel> all;
};

Region GrowRegion(TraceTiles& tiles, Pixel seed, std::int64_t limit) {
    Region region;
    std::vector<Pixel> pending;
    // Adds a pixel to the region; false once the region is full.
    auto add = [&](std::int32_t column, std::int32_t row) {
        if (region.pixels >= limit) {
            return false;
        }
        tiles.SetMark(column, row);
        pending.push_back({column, row});
        ++region.pixels;
        region.all.push_back({column, row});
        return true;
    };
    add(seed.column, seed.row);
    while (!pending.empty()) {
        const Pixel p = pending.back();
        pending.pop_back();
        int members = 0;
        const std::int32_t left = std::max(0, p.column - 1);
        const std::int32_t right = std::min(tiles.Width() - 1, p.column + 1);
        const std::int32_t top = std::max(0, p.row - 1);
        const std::int32_t bottom = std::min(tiles.Height() - 1, p.row + 1);
        for (std::int32_t r = top; r <= bottom; ++r) {
            for (std::int32_t c = left; c <= right; ++c) {
                if (c == p.column && r == p.row) {
                    continue;
                }
                if (CurveColour::IsMember(tiles.Weight(c, r))) {
                    ++members;
                    if (!tiles.Marked(c, r) && !add(c, r)) {
                        return region;
                    }
                }
            }
        }
        // A pixel inside a filled area has nothing beyond its neighbours to bridge to.
        if (members == 8) {
            continue;
        }
        const std::int32_t farLeft = std::max(0, p.column - kBridgeRadius);
        const std::int32_t farRight = std::min(tiles.Width() - 1, p.column + kBridgeRadius);
        const std::int32_t farTop = std::max(0, p.row - kBridgeRadius);
        const std::int32_t farBottom = std::min(tiles.Height() - 1, p.row + kBridgeRadius);
        constexpr std::int32_t blockStart = ~(TraceTiles::kBlockSide - 1);
        for (std::int32_t blockRow = farTop & blockStart; blockRow <= farBottom;
             blockRow += TraceTiles::kBlockSide) {
            for (std::int32_t blockColumn = farLeft & blockStart; blockColumn <= farRight;
                 blockColumn += TraceTiles::kBlockSide) {
                if (!tiles.BlockHasUnmarked(blockColumn, blockRow)) {
                    continue;
                }
                const std::int32_t rowEnd =
                    std::min(farBottom, blockRow + TraceTiles::kBlockSide - 1);
                const std::int32_t columnEnd =
                    std::min(farRight, blockColumn + TraceTiles::kBlockSide - 1);
                for (std::int32_t r = std::max(farTop, blockRow); r <= rowEnd; ++r) {
                    for (std::int32_t c = std::max(farLeft, blockColumn); c <= columnEnd; ++c) {
                        if (tiles.UnmarkedMember(c, r) && !add(c, r)) {
                            return region;
                        }
                    }
                }
            }
        }
    }
    return region;
}

// The curve pixel nearest the seed within kSeedReach: the seed itself, unless it is a faint edge
// pixel (a click between the dots of a dotted line).
std::optional<Pixel> MemberNear(TraceTiles& tiles, Pixel seed) {
    std::optional<Pixel> nearest;
    std::int32_t best = kSeedReach * kSeedReach + 1;
    for (std::int32_t dr = -kSeedReach; dr <= kSeedReach; ++dr) {
        for (std::int32_t dc = -kSeedReach; dc <= kSeedReach; ++dc) {
            const std::int32_t c = seed.column + dc;
            const std::int32_t r = seed.row + dr;
            if (dc * dc + dr * dr < best && tiles.Inside(c, r) &&
                CurveColour::IsMember(tiles.Weight(c, r))) {
                nearest = Pixel{c, r};
                best = dc * dc + dr * dr;
            }
        }
    }
    return nearest;
}

// The stroke at the seed: its width across (from the weights of the column and the row through
// it, the median of those at the seed and a few pixels to either side of it along the stroke) and
// its direction (the main axis of the curve pixels around it; of a wider neighbourhood where that
// of a dot or a crossing has none).
struct Stroke {
    double width;
    TracedPoint direction;
};

Stroke StrokeAt(TraceTiles& tiles, Pixel seed) {
    auto share = [&](std::int32_t c, std::int32_t r) {
        if (!tiles.Inside(c, r)) {
            return 0.0;
        }
        const std::uint8_t w = tiles.Weight(c, r);
        return w == CurveColour::kForeign ? 0.0 : double(w) / CurveColour::kFullWeight;
    };
    // The weight of the run through a pixel along one axis: its curve pixels and the faint edge
    // pixels just beyond them (not the faint noise a JPEG leaves on the background).
    auto across = [&](Pixel p, std::int32_t dc, std::int32_t dr) {
        double sum = share(p.column, p.row);
        for (const std::int32_t sign : {1, -1}) {
            std::int32_t faint = 0;
            for (std::int32_t i = 1; i <= 40 && faint < kEdgePixels; ++i) {
                const std::int32_t c = p.column + sign * i * dc;
                const std::int32_t r = p.row + sign * i * dr;
                const double w = share(c, r);
                if (w == 0) {
                    break;
                }
                faint += CurveColour::IsMember(tiles.Weight(c, r)) ? 0 : 1;
                sum += w;
            }
        }
        return sum;
    };
    auto widthAt = [&](Pixel p) {
        const double down = across(p, 0, 1);
        const double sideways = across(p, 1, 0);
        return down * sideways / std::hypot(down, sideways);
    };
    const TracedPoint at{double(seed.column), double(seed.row)};
    double elongation = 0;
    TracedPoint direction = MainAxis(tiles, at, kShapeRadius, elongation);
    if (elongation < kClearElongation) {
        double wider = 0;
        const TracedPoint around = MainAxis(tiles, at, kWideShapeRadius, wider);
        if (wider > elongation) {
            direction = around;
        }
    }
    // The widths where the stroke runs in a clear direction: not across a marker drawn on it, a
    // crossing or a dot; those near the seed where it runs in none (a dotted line).
    std::vector<double> near;
    std::vector<double> clear;
    // A pixel at the end of a dot or a dash (little of the curve's colour next to it ahead along
    // the stroke, or behind) lies across the piece only in part: its runs are thinner than the
    // stroke.
    auto pieceEnd = [&](Pixel p) {
        for (const double sign : {1.0, -1.0}) {
            bool inked = false;
            for (std::int32_t dr = -1; dr <= 1 && !inked; ++dr) {
                for (std::int32_t dc = -1; dc <= 1 && !inked; ++dc) {
                    const double ahead =
                        sign * (dc * direction.column + dr * direction.row) / std::hypot(dc, dr);
                    inked = (dc != 0 || dr != 0) && ahead >= kAheadCosine &&
                            share(p.column + dc, p.row + dr) > kAheadShare;
                }
            }
            if (!inked) {
                return true;
            }
        }
        return false;
    };
    for (std::int32_t i = -kWidthSteps; i <= kWidthSteps; ++i) {
        const std::int32_t k = i * kWidthOffset;
        // The stroke's pixel nearest the position across the direction, which is a few degrees
        // off where it was taken around a marker.
        std::optional<Pixel> on;
        for (const std::int32_t off : {0, 1, -1}) {
            const Pixel p{
                seed.column + std::int32_t(std::lround(k * direction.column - off * direction.row)),
                seed.row + std::int32_t(std::lround(k * direction.row + off * direction.column))};
            if (tiles.Inside(p.column, p.row) &&
                CurveColour::IsMember(tiles.Weight(p.column, p.row))) {
                on = p;
                break;
            }
        }
        if (!on) {
            continue;
        }
        const Pixel p = *on;
        const double width = widthAt(p);
        if (std::abs(i) <= kNearWidthSteps) {
            near.push_back(width);
        }
        double shape = 0;
        MainAxis(tiles, {double(p.column), double(p.row)}, kShapeRadius, shape);
        if (shape >= kClearElongation && !pieceEnd(p)) {
            clear.push_back(width);
        }
    }
    std::vector<double>& widths = clear.empty() ? near : clear;
    std::nth_element(widths.begin(), widths.begin() + std::ptrdiff_t(widths.size() / 2),
                     widths.end());
    return {std::max(1.0, widths[widths.size() / 2]), direction};
}

// A path through the seed: both legs from the centre of the stroke there, and where either leg
// stopped at a gap the stroke goes on after.
struct Traced {
    CurvePath path;
    std::vector<TracedPoint> stops;
};

std::optional<Traced> PathThrough(PathFollower& follower, Pixel seed, const Stroke& stroke,
                                  double goesOnReach) {
    std::optional<TracedPoint> start =
        follower.Centre({double(seed.column), double(seed.row)}, stroke.direction);
    if (!start) {
        return std::nullopt;
    }
    Traced traced;
    PathFollower::Leg forward = follower.Follow(*start, stroke.direction, *start);
    TracedPoint back{-stroke.direction.column, -stroke.direction.row};
    if (forward.end != PathFollower::End::Closed && forward.pastStartMarker > 0 &&
        forward.pastStartMarker <= forward.centres.size()) {
        // From a seed on a marker drawn on the line the legs cannot tell where the lines on the
        // marker's two sides meet: the path starts on the line beyond the marker instead, and the
        // backward leg goes through the marker as through any other.
        const auto beyond = forward.centres.begin() + std::ptrdiff_t(forward.pastStartMarker - 1);
        const double length = std::hypot(start->column - beyond->column, start->row - beyond->row);
        if (length > 0) {
            back = {(start->column - beyond->column) / length, (start->row - beyond->row) / length};
            start = *beyond;
            forward.centres.erase(forward.centres.begin(), beyond + 1);
        }
    }
    follower.PastMarkers(forward);
    auto stopped = [&](const PathFollower::Leg& leg) {
        const TracedPoint end = leg.centres.empty() ? *start : leg.centres.back();
        if (leg.end == PathFollower::End::Gap &&
            follower.GoesOnAhead(end, leg.direction, goesOnReach)) {
            traced.stops.push_back(end);
        }
    };
    stopped(forward);
    traced.path.centres.push_back(*start);
    if (forward.end == PathFollower::End::Closed) {
        traced.path.centres.insert(traced.path.centres.end(), forward.centres.begin(),
                                   forward.centres.end());
        traced.path.centres.push_back(*start);
        traced.path.closed = true;
        return traced;
    }
    PathFollower::Leg backward = follower.Follow(*start, back);
    follower.PastMarkers(backward);
    stopped(backward);
    traced.path.centres.assign(backward.centres.rbegin(), backward.centres.rend());
    traced.path.centres.push_back(*start);
    traced.path.centres.insert(traced.path.centres.end(), forward.centres.begin(),
                               forward.centres.end());
    return traced;
}

// The positions of a path, found by where they lie: which positions lie near it.
class PathCover {
public:
    explicit PathCover(const CurvePath& path) {
        for (const TracedPoint& c : path.centres) {
            cells_.push_back({Key(Cell(c.column), Cell(c.row)), c});
        }
        std::sort(cells_.begin(), cells_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Whether a position of the path lies within radius (at most kCell) of p. The pixels asked
    // about one after another mostly lie side by side: the position that covered the last one is
    // tried first.
    bool Covers(TracedPoint p, double radius) {
        auto near = [&](TracedPoint c) {
            const double dc = c.column - p.column;
            const double dr = c.row - p.row;
            return dc * dc + dr * dr <= radius * radius;
        };
        if (last_ && near(*last_)) {
            return true;
        }
        const std::int64_t cx = Cell(p.column);
        const std::int64_t cy = Cell(p.row);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const std::int64_t k = Key(cx + dx, cy + dy);
                auto it = std::lower_bound(
                    cells_.begin(), cells_.end(), k,
                    [](const auto& cell, std::int64_t value) { return cell.first < value; });
                for (; it != cells_.end() && it->first == k; ++it) {
                    if (near(it->second)) {
                        last_ = it->second;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    static constexpr double kCell = 8;

private:
    static std::int64_t Cell(double v) { return std::int64_t(std::floor(v / kCell)); }
    static std::int64_t Key(std::int64_t cx, std::int64_t cy) { return cx * 1'000'003 + cy; }

    std::vector<std::pair<std::int64_t, TracedPoint>> cells_;
    std::optional<TracedPoint> last_;
};

// The region's pixels farther than the stroke's half width (and kCoverMargin) from the path.
std::vector<Pixel> Uncovered(const Region& region, const CurvePath& path, double width) {
    PathCover cover(path);
    const double radius = std::min(PathCover::kCell, width / 2 + kCoverMargin);
    std::vector<Pixel> left;
    for (const Pixel& p : region.all) {
        if (!cover.Covers({double(p.column), double(p.row)}, radius)) {
            left.push_back(p);
        }
    }
    return left;
}

// Whether most of the branch runs apart from the path: not the path followed once more from a
// marker's edge.
bool Apart(const CurvePath& branch, const CurvePath& path, double width) {
    PathCover cover(path);
    const double radius = std::min(PathCover::kCell, width + kCoverMargin);
    std::size_t apart = 0;
    for (const TracedPoint& c : branch.centres) {
        apart += cover.Covers(c, radius) ? 0u : 1u;
    }
    return double(apart) >= kApartShare * double(branch.centres.size());
}

double Distance(TracedPoint a, TracedPoint b) {
    return std::hypot(a.column - b.column, a.row - b.row);
}

// Joins the branch to the path at the ends they share: the path's last end to one of the
// branch's, and, when the branch's other end comes back to the path's first, the loop closed.
bool Join(CurvePath& path, CurvePath branch, double reach) {
    std::vector<TracedPoint>& p = path.centres;
    std::vector<TracedPoint>& b = branch.centres;
    // The pairing of ends that lies nearest: the path's last position with the branch's first.
    const double straight = Distance(p.back(), b.front());
    const double turned = Distance(p.back(), b.back());
    const double before = Distance(p.front(), b.back());
    const double beforeTurned = Distance(p.front(), b.front());
    const double best = std::min({straight, turned, before, beforeTurned});
    if (best > reach) {
        return false;
    }
    if (best == turned || best == beforeTurned) {
        std::reverse(b.begin(), b.end());
    }
    if (best == before || best == beforeTurned) {
        // The branch comes before the path.
        b.insert(b.end(), p.begin(), p.end());
        p.swap(b);
    } else {
        p.insert(p.end(), b.begin(), b.end());
    }
    if (Distance(p.front(), p.back()) <= reach) {
        p.push_back(p.front());
        path.closed = true;
    }
    return true;
}

// A loop's two branches merge into one wider stroke at its tips, and the centre line there lies
// between them: each position with a position of the other branch near it (not of its own
// stretch of the path) is moved to its own side of the stroke.
void SeparateBranches(PathFollower& follower, CurvePath& path, double width) {
    std::vector<TracedPoint>& c = path.centres;
    const double near = width + kBesideMargin;
    const auto apart = std::size_t(std::ceil(kBesideApartWidths * width + kBesideApartExtra));
    if (c.size() < 2 * apart + 3) {
        return;
    }
    // The positions by the cells of side `near` they lie in.
    auto cell = [&](TracedPoint p) {
        return std::pair{std::int64_t(std::floor(p.column / near)),
                         std::int64_t(std::floor(p.row / near))};
    };
    std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::size_t>> cells;
    cells.reserve(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        cells.push_back({cell(c[i]), i});
    }
    std::sort(cells.begin(), cells.end());
    const std::vector<TracedPoint> before = c;
    const std::size_t n = before.size() - 1; // the last position repeats the first
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const auto [cx, cy] = cell(before[i]);
        std::optional<std::size_t> other;
        double best = near;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const std::pair<std::int64_t, std::int64_t> key{cx + dx, cy + dy};
                auto it =
                    std::lower_bound(cells.begin(), cells.end(), std::pair{key, std::size_t(0)});
                for (; it != cells.end() && it->first == key; ++it) {
                    const std::size_t j = it->second % n;
                    const std::size_t steps = std::min((i + n - j) % n, (j + n - i) % n);
                    const double d = Distance(before[i], before[j]);
                    if (steps > apart && d < best) {
                        best = d;
                        other = j;
                    }
                }
            }
        }
        if (!other) {
            continue;
        }
        const TracedPoint a = before[i - 1];
        const TracedPoint b = before[i + 1];
        const double length = Distance(a, b);
        if (length <= 0) {
            continue;
        }
        const TracedPoint direction{(b.column - a.column) / length, (b.row - a.row) / length};
        if (const std::optional<TracedPoint> own =
                follower.CentreBeside(before[i], direction, before[*other])) {
            c[i] = *own;
        }
    }
}

// Drawing order: an open path from its end with the smaller column (the upper one among equals);
// a loop from its leftmost position, first towards the larger rows.
void Orient(CurvePath& path) {
    std::vector<TracedPoint>& c = path.centres;
    if (!path.closed) {
        const TracedPoint a = c.front();
        const TracedPoint b = c.back();
        if (a.column > b.column || (a.column == b.column && a.row > b.row)) {
            std::reverse(c.begin(), c.end());
        }
        return;
    }
    c.pop_back();
    const auto leftmost = std::min_element(
        c.begin(), c.end(), [](TracedPoint a, TracedPoint b) { return a.column < b.column; });
    std::rotate(c.begin(), leftmost, c.end());
    const std::size_t quarter = c.size() / 4;
    if (c.size() > 4 && c[quarter].row < c[c.size() - quarter].row) {
        std::reverse(c.begin() + 1, c.end());
    }
    c.push_back(c.front());
}

} // namespace

std::optional<FollowedCurve> FollowCurve(const PictureSource& picture, std::int32_t column,
                                         std::int32_t row, const TraceSettings& settings,
                                         const std::optional<PlotFrame>& frame) {
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height ||
        (frame && !frame->Contains(column, row))) {
        return std::nullopt;
    }
    const Rgb background = DominantColour(picture);
    const std::optional<Seed> seed = SeedNear(picture, background, column, row, frame);
    if (!seed) {
        return std::nullopt;
    }
    const CurveColour colour(background, seed->colour, settings.tolerance);
    const PlotFrame* clip = frame ? &*frame : nullptr;
    TraceTiles tiles(picture, colour, clip);
    const std::optional<Pixel> found = MemberNear(tiles, {seed->column, seed->row});
    if (!found) {
        return std::nullopt;
    }
    const Pixel start = *found;
    const Stroke stroke = StrokeAt(tiles, start);
    PathFollower follower(tiles, clip, stroke.width);
    const double goesOnReach = kGoesOnShare * std::max(picture.width, picture.height);
    std::optional<Traced> traced = PathThrough(follower, start, stroke, goesOnReach);
    if (!traced || traced->path.centres.size() < 2) {
        return std::nullopt;
    }
    if (!traced->path.closed) {
        const Region region = GrowRegion(tiles, start, settings.regionLimit);
        const double reach = kJoinWidths * stroke.width + kJoinExtra;
        for (int branch = 0; branch < kMaxBranches && !traced->path.closed; ++branch) {
            const std::vector<Pixel> left = Uncovered(region, traced->path, stroke.width);
            if (double(left.size()) <
                std::max(double(kMinBranchPixels), kBranchWidths * stroke.width)) {
                break;
            }
            // The branch nearest an end of the path.
            const auto nearest = std::min_element(left.begin(), left.end(), [&](Pixel a, Pixel b) {
                auto gap = [&](Pixel p) {
                    const TracedPoint q{double(p.column), double(p.row)};
                    return std::min(Distance(q, traced->path.centres.front()),
                                    Distance(q, traced->path.centres.back()));
                };
                return gap(a) < gap(b);
            });
            const std::optional<Traced> other =
                PathThrough(follower, *nearest, StrokeAt(tiles, *nearest), goesOnReach);
            if (!other || other->path.closed || other->path.centres.size() < 2 ||
                !Apart(other->path, traced->path, stroke.width) ||
                !Join(traced->path, other->path, reach)) {
                break;
            }
        }
    }
    if (traced->path.closed) {
        SeparateBranches(follower, traced->path, stroke.width);
    }
    Orient(traced->path);
    return FollowedCurve{traced->path, traced->stops};
}

std::vector<TracedPoint> TraceCurve(const PictureSource& picture, std::int32_t column,
                                    std::int32_t row, TraceSettings settings) {
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) {
        return {};
    }
    const std::optional<PlotFrame> frame = FindPlotFrame(picture, column, row);
    const std::optional<FollowedCurve> curve = FollowCurve(picture, column, row, settings, frame);
    if (!curve) {
        return {};
    }
    return PointsAlong(curve->path, std::max(1.0, settings.spacing));
}

} // namespace zelmora
