#include "core/extraction/CurveSeed.h"

#include "core/extraction/RgbTiles.h"
#include "core/extraction/StraightLine.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zelmora {

namespace {

// The curve colour is the mean of the strongest pixels this near the seed pixel, so that a click
// on an anti-aliased edge still finds the colour of the curve's core.
constexpr std::int32_t kColourRadius = 2;
// Compared exactly, the pixels taken for the colour lie this near the seed pixel's blend line, so
// that a pixel where the curve meets a line of another colour (a grid line) is left out.
constexpr std::int64_t kExactColourTolerance = 20;
// Pixels within this share of the strongest one count towards the curve colour.
constexpr double kStrongShare = 0.9;

struct Pixel {
    std::int32_t column;
    std::int32_t row;
};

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

// The mean of the pixels near the seed that are blends or shades of the seed's colour, at least
// kStrongShare as strong as the strongest of them.
Rgb CurveColourNear(const Window& around, Pixel seed, Rgb background,
                    CurveColour::Colours colours) {
    const CurveColour blend(background, around.At(seed.column, seed.row),
                            colours == CurveColour::Colours::Exact ? kExactColourTolerance
                                                                   : CurveColour::kDefaultTolerance,
                            colours);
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

// The pixels within `radius` of the click that are not background-like and lie inside the
// frame, nearest first (in reading order among equally near ones).
std::vector<Pixel> SeedCandidates(const Window& around, Pixel click, Rgb background,
                                  const std::optional<PlotFrame>& frame, std::int32_t radius) {
    std::vector<std::pair<std::int32_t, Pixel>> found;
    for (std::int32_t dr = -radius; dr <= radius; ++dr) {
        for (std::int32_t dc = -radius; dc <= radius; ++dc) {
            const Pixel p{click.column + dc, click.row + dr};
            if (around.Inside(p.column, p.row) &&
                !BackgroundLike(around.At(p.column, p.row), background) &&
                (!frame || frame->Contains(p.column, p.row, 0.5))) {
                found.push_back({dc * dc + dr * dr, p});
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Pixel> candidates;
    for (const auto& f : found) {
        candidates.push_back(f.second);
    }
    return candidates;
}

// Whether the pixel lies on a straight line of the colour running along a row or a column across
// most of the frame (the picture, without one).
bool OnGridLine(RgbTiles& rgb, Rgb background, Rgb colour, Pixel p,
                const std::optional<PlotFrame>& frame) {
    const LineInk ink(background, colour, false);
    for (const bool vertical : {false, true}) {
        const double extent = frame ? (vertical ? frame->bottomLeft.row - frame->topLeft.row
                                                : frame->topRight.column - frame->topLeft.column)
                                    : (vertical ? rgb.Height() : rgb.Width());
        const std::optional<StraightLine> line = TraceStraightLine(
            rgb, ink, vertical, vertical ? p.row : p.column, vertical ? p.column : p.row);
        if (line && line->Length() >= kGridShare * extent) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Seed> SeedNear(const PictureSource& picture, Rgb background, std::int32_t column,
                             std::int32_t row, const std::optional<PlotFrame>& frame,
                             std::int32_t radius, CurveColour::Colours colours) {
    const Window around(picture, column, row, radius + kColourRadius);
    RgbTiles rgb(picture);
    std::optional<Pixel> seed;
    std::optional<Pixel> gridSeed;
    std::vector<Rgb> gridColours;
    for (const Pixel& p : SeedCandidates(around, {column, row}, background, frame, radius)) {
        const Rgb colour = CurveColourNear(around, p, background, colours);
        const bool knownGrid = std::any_of(gridColours.begin(), gridColours.end(), [&](Rgb grid) {
            return CurveColour::IsMember(CurveColour(background, grid).Classify(colour));
        });
        if (knownGrid || OnGridLine(rgb, background, colour, p, frame)) {
            if (!knownGrid) {
                gridColours.push_back(colour);
            }
            if (!gridSeed) {
                gridSeed = p;
            }
            continue;
        }
        seed = p;
        break;
    }
    if (!seed) {
        seed = gridSeed;
    }
    if (!seed) {
        return std::nullopt;
    }
    return Seed{seed->column, seed->row, CurveColourNear(around, *seed, background, colours)};
}

} // namespace zelmora
