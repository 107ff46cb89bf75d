#include "core/extraction/StraightLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelmora {

namespace {

// A measured position farther than this from the line's prediction belongs to something else.
constexpr double kMaxDeviation = 1.5;
// A run this much wider than the line is something crossing it: it counts as the line's, but
// does not move the line.
constexpr double kCrossingWidth = 2;
// The slope is fitted once this many positions are known.
constexpr std::int64_t kFitPositions = 8;
// Until a line has this many positions, its pattern is not known and any gap up to kMaxLineGap
// is bridged.
constexpr std::size_t kPatternSteps = 12;
// A solid line's longest piece holds at least this share of the positions found.
constexpr double kSolidShare = 0.8;
constexpr std::int32_t kSolidGap = 2;

// The pixels of the picture seen along and across a line's direction.
class Oriented {
public:
    Oriented(RgbTiles& tiles, bool vertical) : tiles_(tiles), vertical_(vertical) {}

    std::int32_t AlongSize() const { return vertical_ ? tiles_.Height() : tiles_.Width(); }
    std::int32_t AcrossSize() const { return vertical_ ? tiles_.Width() : tiles_.Height(); }
    Rgb At(std::int32_t along, std::int32_t across) const {
        return vertical_ ? tiles_.At(across, along) : tiles_.At(along, across);
    }

private:
    RgbTiles& tiles_;
    bool vertical_;
};

// The least-squares line across = offset + slope * along, its slope within kMaxLineSlope.
class Fit {
public:
    void Add(double along, double across) {
        n_ += 1;
        along_ += along;
        across_ += across;
        along2_ += along * along;
        alongAcross_ += along * across;
    }
    double Count() const { return n_; }
    double Slope() const { return std::clamp(FreeSlope(), -kMaxLineSlope, kMaxLineSlope); }
    // Whether the positions rise more steeply than a line followed may.
    bool Steep() const { return std::abs(FreeSlope()) > kMaxLineSlope; }
    double At(double along) const {
        const double slope = Slope();
        return (across_ - slope * along_) / n_ + slope * along;
    }

private:
    double FreeSlope() const {
        const double spread = along2_ - along_ * along_ / n_;
        if (n_ < kFitPositions || spread <= 0) {
            return 0;
        }
        return (alongAcross_ - along_ * across_ / n_) / spread;
    }

    double n_ = 0;
    double along_ = 0;
    double across_ = 0;
    double along2_ = 0;
    double alongAcross_ = 0;
};

struct Crossing {
    double centre;
    double width;
};

// The run of line pixels at `along` nearest the predicted position, with its weighed centre and
// its width; nothing when no run lies within kMaxDeviation of the prediction.
std::optional<Crossing> RunNear(const Oriented& pixels, const LineInk& ink, std::int32_t along,
                                double predicted, double width) {
    const std::int32_t size = pixels.AcrossSize();
    const auto reach = std::int32_t(std::ceil(width / 2 + kMaxDeviation + 1));
    const auto centre = std::int32_t(std::lround(predicted));
    std::int32_t best = -1;
    double bestDistance = kMaxDeviation + width / 2 + 0.5;
    for (std::int32_t a = std::max(0, centre - reach); a <= std::min(size - 1, centre + reach);
         ++a) {
        const double distance = std::abs(a - predicted);
        if (distance < bestDistance && ink.On(pixels.At(along, a))) {
            best = a;
            bestDistance = distance;
        }
    }
    if (best < 0) {
        return std::nullopt;
    }
    // The whole run, and one faint pixel beyond each end.
    const auto longest = std::int32_t(width + kCrossingWidth + 8);
    std::int32_t low = best;
    while (low > 0 && best - low < longest && ink.On(pixels.At(along, low - 1))) {
        --low;
    }
    std::int32_t high = best;
    while (high + 1 < size && high - best < longest && ink.On(pixels.At(along, high + 1))) {
        ++high;
    }
    double weights = 0;
    double moments = 0;
    for (std::int32_t a = std::max(0, low - 1); a <= std::min(size - 1, high + 1); ++a) {
        const double w = ink.Weight(pixels.At(along, a));
        weights += w;
        moments += w * a;
    }
    return Crossing{moments / weights, weights};
}

} // namespace

LineInk::LineInk(Rgb background, Rgb core, bool anyColour)
    : colour_(background, core), background_(background), anyColour_(anyColour) {}

bool LineInk::Hidden(Rgb pixel) const {
    return Weight(pixel) == 0 && !BackgroundLike(pixel, background_);
}

double LineInk::Weight(Rgb pixel) const {
    if (anyColour_) {
        return std::clamp(colour_.Share(pixel), 0.0, 1.0);
    }
    const std::uint8_t weight = colour_.Classify(pixel);
    return weight == CurveColour::kForeign ? 0.0 : double(weight) / CurveColour::kFullWeight;
}

std::optional<StraightLine> TraceStraightLine(RgbTiles& tiles, const LineInk& ink, bool vertical,
                                              std::int32_t along, std::int32_t across) {
    const Oriented pixels(tiles, vertical);
    const std::optional<Crossing> seed = RunNear(pixels, ink, along, across, 1);
    if (!seed) {
        return std::nullopt;
    }
    // Where the line was found; a crossing (a run much wider than the line) neither moves the line
    // nor counts towards its width.
    struct Found {
        std::int32_t along;
        double centre;
        double width;
        bool crossing;
    };
    std::vector<Found> found{{along, seed->centre, seed->width, false}};
    const double width = seed->width;
    Fit fit;
    fit.Add(along, seed->centre);
    // The longest gap bridged so far: a line's own pattern. A solid line ends at its first gap
    // wider than kSolidGap (the space between a tick and its label), a dashed one at the first
    // gap well beyond its pattern's.
    std::int32_t longestGap = 0;
    // Where the positions found going back begin: they come in falling order after the rising ones.
    std::size_t backwards = 0;
    for (const std::int32_t direction : {1, -1}) {
        backwards = found.size();
        std::int32_t misses = 0;
        bool hiddenGap = false;
        for (std::int32_t a = along + direction; a >= 0 && a < pixels.AlongSize(); a += direction) {
            const double predicted = fit.At(a);
            const std::optional<Crossing> run = RunNear(pixels, ink, a, predicted, width);
            if (!run || std::abs(run->centre - predicted) > kMaxDeviation + 0.5) {
                const auto centre = std::int32_t(std::lround(predicted));
                hiddenGap = hiddenGap || (centre >= 0 && centre < pixels.AcrossSize() &&
                                          ink.Hidden(pixels.At(a, centre)));
                const std::int32_t allowed =
                    hiddenGap || (found.size() < kPatternSteps && longestGap == 0) ? kMaxLineGap
                    : longestGap == 0                                              ? kSolidGap
                                      : std::min(kMaxLineGap, std::int32_t(longestGap * 3 / 2 + 1));
                if (++misses > allowed) {
                    break;
                }
                continue;
            }
            if (!hiddenGap) {
                longestGap = std::max(longestGap, misses);
            }
            hiddenGap = false;
            misses = 0;
            const bool crossing = run->width > width + kCrossingWidth;
            found.push_back({a, run->centre, run->width, crossing});
            if (!crossing) {
                fit.Add(a, run->centre);
            }
        }
    }
    // In the order along the line.
    std::reverse(found.begin() + std::ptrdiff_t(backwards), found.end());
    std::rotate(found.begin(), found.begin() + std::ptrdiff_t(backwards), found.end());
    // A solid line that met something beyond a wider gap at either end (the seed in a tick label
    // beside the line's end) is its longest solid piece.
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t pieceStart = 0;
    for (std::size_t i = 1; i <= found.size(); ++i) {
        if (i == found.size() || found[i].along - found[i - 1].along > kSolidGap + 1) {
            if (i - pieceStart > last - first + 1) {
                first = pieceStart;
                last = i - 1;
            }
            pieceStart = i;
        }
    }
    if (double(last - first + 1) < kSolidShare * double(found.size())) {
        first = 0;
        last = found.size() - 1;
    }
    Fit kept;
    double widths = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (!found[i].crossing) {
            kept.Add(found[i].along, found[i].centre);
            widths += found[i].width;
        }
    }
    StraightLine line;
    line.vertical = vertical;
    line.from = found[first].along;
    line.to = found[last].along;
    if (line.to <= line.from || kept.Count() == 0 || kept.Steep()) {
        return std::nullopt;
    }
    line.slope = kept.Slope();
    line.offset = kept.At(0);
    line.width = widths / kept.Count();
    line.coverage = double(last - first + 1) / (line.to - line.from + 1);
    return line;
}

} // namespace zelmora
