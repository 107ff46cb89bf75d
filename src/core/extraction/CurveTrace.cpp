#include "core/extraction/CurveTrace.h"

#include "core/extraction/CurveColour.h"
#include "core/extraction/TraceTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace zelmora {

namespace {

// The clicked pixel's neighbourhood searched for a curve colour when the pixel is background.
constexpr std::int32_t kSeedRadius = 3;
// The curve colour is the mean of the strongest pixels this near the seed pixel, so that a click
// on an anti-aliased edge still finds the colour of the curve's core.
constexpr std::int32_t kColourRadius = 2;
// Pixels within this share of the strongest one count towards the curve colour.
constexpr double kStrongShare = 0.9;
// Runs of up to this many pixels that are not the curve's are bridged.
constexpr std::int32_t kMaxGap = 5;
constexpr std::int32_t kBridgeRadius = kMaxGap + 1;
// Faint edge pixels beyond a run's ends that still count towards its mean row.
constexpr std::int32_t kEdgePixels = 2;
// How many columns away the point of a cut column may be taken from.
constexpr std::int32_t kNeighbourColumns = 8;
// A run lighter than this share of its heavier neighbour's is only partly covered.
constexpr double kPartialWeight = 0.8;

// The pixels within a radius of a picture position, read once.
class Window {
public:
    Window(const PictureSource& picture, std::int32_t column, std::int32_t row, std::int32_t radius)
        : left_(std::max(0, column - radius)), top_(std::max(0, row - radius)),
          right_(std::min(picture.width - 1, column + radius)),
          bottom_(std::min(picture.height - 1, row + radius)),
          rgb_(3 * std::size_t(right_ - left_ + 1) * std::size_t(bottom_ - top_ + 1)) {
        const std::size_t stride = 3 * std::size_t(right_ - left_ + 1);
        for (std::int32_t r = top_; r <= bottom_; ++r) {
            picture.read(r, left_, right_ - left_ + 1,
                         rgb_.data() + std::size_t(r - top_) * stride);
        }
    }

    bool Inside(std::int32_t column, std::int32_t row) const {
        return column >= left_ && column <= right_ && row >= top_ && row <= bottom_;
    }

    Rgb At(std::int32_t column, std::int32_t row) const {
        const std::size_t index = 3 * (std::size_t(row - top_) * std::size_t(right_ - left_ + 1) +
                                       std::size_t(column - left_));
        return {rgb_[index], rgb_[index + 1], rgb_[index + 2]};
    }

private:
    std::int32_t left_;
    std::int32_t top_;
    std::int32_t right_;
    std::int32_t bottom_;
    std::vector<std::uint8_t> rgb_;
};

struct Pixel {
    std::int32_t column;
    std::int32_t row;
};

// The clicked pixel when it is not background-like, else the nearest such pixel within
// kSeedRadius (the first in reading order among equally near ones).
std::optional<Pixel> FindSeed(const Window& around, Pixel click, Rgb background) {
    std::optional<Pixel> seed;
    std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t dr = -kSeedRadius; dr <= kSeedRadius; ++dr) {
        for (std::int32_t dc = -kSeedRadius; dc <= kSeedRadius; ++dc) {
            const Pixel p{click.column + dc, click.row + dr};
            const std::int32_t distance2 = dc * dc + dr * dr;
            if (distance2 < nearest && around.Inside(p.column, p.row) &&
                !BackgroundLike(around.At(p.column, p.row), background)) {
                seed = p;
                nearest = distance2;
            }
        }
    }
    return seed;
}

// The mean of the pixels near the seed that are blends or shades of the seed's colour, at least
// kStrongShare as strong as the strongest of them.
Rgb CurveColourNear(const Window& around, Pixel seed, Rgb background) {
    const CurveColour blend(background, around.At(seed.column, seed.row));
    struct Candidate {
        Rgb colour;
        double share;
    };
    std::vector<Candidate> candidates;
    double strongest = 0;
    for (std::int32_t r = seed.row - kColourRadius; r <= seed.row + kColourRadius; ++r) {
        for (std::int32_t c = seed.column - kColourRadius; c <= seed.column + kColourRadius; ++c) {
            if (!around.Inside(c, r)) {
                continue;
            }
            const Rgb colour = around.At(c, r);
            if (blend.OnLine(colour)) {
                candidates.push_back({colour, blend.Share(colour)});
                strongest = std::max(strongest, candidates.back().share);
            }
        }
    }
    std::int64_t sum[3] = {0, 0, 0};
    std::int64_t count = 0;
    for (const Candidate& candidate : candidates) {
        if (candidate.share >= kStrongShare * strongest) {
            sum[0] += candidate.colour.r;
            sum[1] += candidate.colour.g;
            sum[2] += candidate.colour.b;
            ++count;
        }
    }
    return {std::int32_t(sum[0] / count), std::int32_t(sum[1] / count),
            std::int32_t(sum[2] / count)};
}

// The curve's pixels, marked in the tiles, and where they lie column by column.
struct Region {
    std::int64_t pixels = 0;
    std::int32_t first = std::numeric_limits<std::int32_t>::max();
    std::int32_t last = -1;
    // Per column: the first and last row holding a pixel of the region (top > bottom: none).
    std::vector<std::int32_t> top;
    std::vector<std::int32_t> bottom;
};

Region GrowRegion(TraceTiles& tiles, Pixel seed, std::int64_t limit) {
    Region region;
    region.top.assign(std::size_t(tiles.Width()), std::numeric_limits<std::int32_t>::max());
    region.bottom.assign(std::size_t(tiles.Width()), -1);
    std::vector<Pixel> pending;
    // Adds a pixel to the region; false once the region is full.
    auto add = [&](std::int32_t column, std::int32_t row) {
        if (region.pixels >= limit) {
            return false;
        }
        tiles.SetMark(column, row);
        pending.push_back({column, row});
        ++region.pixels;
        region.first = std::min(region.first, column);
        region.last = std::max(region.last, column);
        std::int32_t& top = region.top[std::size_t(column)];
        std::int32_t& bottom = region.bottom[std::size_t(column)];
        top = std::min(top, row);
        bottom = std::max(bottom, row);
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

// One run of region pixels in a column: its mean row, its total weight, and whether its ends are
// clear of other colours (nothing there may be hiding a part of it).
struct Run {
    double row;
    double weight;
    bool clearEnds;
};

class ColumnRows {
public:
    ColumnRows(TraceTiles& tiles, const Region& region) : tiles_(tiles), region_(region) {}

    // The point of a column: its own run when that is whole, else interpolated between the
    // nearest columns with a whole run on either side; its own run, or one side's, when that is
    // all there is.
    std::optional<double> At(std::int32_t column, double reference) const {
        const std::optional<Run> own = NearestRun(column, reference);
        if (own && Whole(*own, column, reference)) {
            return own->row;
        }
        const std::optional<std::pair<std::int32_t, double>> before =
            NearestWhole(column, -1, reference);
        const std::optional<std::pair<std::int32_t, double>> after =
            NearestWhole(column, 1, reference);
        if (before && after) {
            const double t = double(column - before->first) / double(after->first - before->first);
            return before->second + t * (after->second - before->second);
        }
        if (own) {
            return own->row;
        }
        if (before) {
            return before->second;
        }
        if (after) {
            return after->second;
        }
        return std::nullopt;
    }

private:
    // A run is whole when its ends are clear and it is no lighter than kPartialWeight of the
    // heavier of the runs in the columns beside it: a column at the end of a dash, or one that a
    // crossing line cuts, is only partly covered, and its mean row lies off the curve.
    bool Whole(const Run& run, std::int32_t column, double reference) const {
        if (!run.clearEnds) {
            return false;
        }
        const std::optional<Run> before = NearestRun(column - 1, reference);
        const std::optional<Run> after = NearestRun(column + 1, reference);
        return before && after &&
               run.weight >= kPartialWeight * std::max(before->weight, after->weight);
    }

    std::optional<std::pair<std::int32_t, double>>
    NearestWhole(std::int32_t column, std::int32_t direction, double reference) const {
        for (std::int32_t d = 1; d <= kNeighbourColumns; ++d) {
            const std::int32_t c = column + direction * d;
            if (const std::optional<Run> run = NearestRun(c, reference);
                run && Whole(*run, c, reference)) {
                return std::make_pair(c, run->row);
            }
        }
        return std::nullopt;
    }

    // The run of the column nearest the reference row; none when the column holds no pixel of
    // the region.
    std::optional<Run> NearestRun(std::int32_t column, double reference) const {
        if (column < region_.first || column > region_.last) {
            return std::nullopt;
        }
        const std::int32_t top = region_.top[std::size_t(column)];
        const std::int32_t bottom = region_.bottom[std::size_t(column)];
        std::int32_t bestTop = -1;
        std::int32_t bestBottom = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::int32_t r = top; r <= bottom; ++r) {
            if (!tiles_.Marked(column, r)) {
                continue;
            }
            const std::int32_t start = r;
            while (r < bottom && tiles_.Marked(column, r + 1)) {
                ++r;
            }
            const double distance = reference < start ? start - reference
                                    : reference > r   ? reference - r
                                                      : 0.0;
            if (distance < bestDistance) {
                bestDistance = distance;
                bestTop = start;
                bestBottom = r;
            }
        }
        if (bestTop < 0) {
            return std::nullopt;
        }
        return Measure(column, bestTop, bestBottom);
    }

    // The run of rows top..bottom with the faint edge pixels beyond them.
    Run Measure(std::int32_t column, std::int32_t top, std::int32_t bottom) const {
        double weights = 0;
        double moments = 0;
        auto take = [&](std::int32_t row, std::uint8_t weight) {
            weights += weight;
            moments += double(weight) * row;
        };
        for (std::int32_t r = top; r <= bottom; ++r) {
            // Only the seed pixel of a region can be of another colour.
            const std::uint8_t weight = tiles_.Weight(column, r);
            take(r, weight == CurveColour::kForeign ? 0 : weight);
        }
        // Walks out from an end over faint pixels; answers whether the end is clear of other
        // colours.
        auto edge = [&](std::int32_t from, std::int32_t direction) {
            std::int32_t r = from + direction;
            for (std::int32_t i = 0; i < kEdgePixels && tiles_.Inside(column, r); ++i) {
                const std::uint8_t weight = tiles_.Weight(column, r);
                if (weight == 0 || weight == CurveColour::kForeign) {
                    break;
                }
                take(r, weight);
                r += direction;
            }
            return tiles_.Inside(column, r) && tiles_.Weight(column, r) != CurveColour::kForeign;
        };
        const bool topClear = edge(top, -1);
        const bool bottomClear = edge(bottom, 1);
        const double row = weights > 0 ? moments / weights : (top + bottom) / 2.0;
        return {row, weights, topClear && bottomClear};
    }

    TraceTiles& tiles_;
    const Region& region_;
};

// One point every `step` columns from the region's first column, starting at the sample column
// nearest the seed and working outwards, each run chosen nearest the previous point's row.
std::vector<TracedPoint> ColumnPoints(const ColumnRows& rows, const Region& region, Pixel seed,
                                      std::int32_t step) {
    const std::int32_t samples = (region.last - region.first) / step + 1;
    const std::int32_t start = std::clamp(
        std::int32_t(std::lround(double(seed.column - region.first) / step)), 0, samples - 1);
    std::vector<TracedPoint> leftward;
    std::vector<TracedPoint> rightward;
    auto walk = [&](std::int32_t from, std::int32_t to, std::int32_t direction, double reference,
                    std::vector<TracedPoint>& points) {
        for (std::int32_t k = from; k != to; k += direction) {
            const std::int32_t column = region.first + k * step;
            if (const std::optional<double> row = rows.At(column, reference)) {
                points.push_back({double(column), *row});
                reference = *row;
            }
        }
    };
    walk(start, samples, 1, seed.row, rightward);
    walk(start - 1, -1, -1, rightward.empty() ? seed.row : rightward.front().row, leftward);
    std::vector<TracedPoint> points(leftward.rbegin(), leftward.rend());
    points.insert(points.end(), rightward.begin(), rightward.end());
    return points;
}

} // namespace

std::vector<TracedPoint> TraceCurve(const PictureSource& picture, std::int32_t column,
                                    std::int32_t row, TraceSettings settings) {
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) {
        return {};
    }
    const Rgb background = DominantColour(picture);
    const Window around(picture, column, row, kSeedRadius + kColourRadius);
    const std::optional<Pixel> seed = FindSeed(around, {column, row}, background);
    if (!seed) {
        return {};
    }
    const CurveColour colour(background, CurveColourNear(around, *seed, background));
    TraceTiles tiles(picture, colour);
    const Region region = GrowRegion(tiles, *seed, settings.regionLimit);
    if (region.pixels < 2) {
        return {};
    }
    return ColumnPoints(ColumnRows(tiles, region), region, *seed, std::max(1, settings.step));
}

} // namespace zelmora
