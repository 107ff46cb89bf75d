#pragma once

#include "core/PictureSource.h"

#include <cstdint>

namespace zelmora {

struct Rgb {
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
};

// The colour most pixels of the picture have (a chart's background), from rows spread evenly
// over the picture.
Rgb DominantColour(const PictureSource& picture);

// Whether a pixel is near enough to the background colour to count as background.
bool BackgroundLike(Rgb pixel, Rgb background);

// How a pixel relates to a curve of one colour drawn on the background.
//
// Drawing blends a curve's colour into the background: an anti-aliased edge pixel, and a pixel
// smoothed by JPEG compression, is a*curve + (1-a)*background, with a its share of the curve.
// These blends are formed on the stored R, G, B values, so they lie on the straight segment
// from the background to the curve colour in RGB itself; a perceptual space (Lab, say) would bend
// that segment. A pixel belongs to the curve by its distance from this segment, not from the
// curve colour: a half-covered pink edge of a red curve lies on the segment, while a grey grid
// line and a black axis lie on the segment towards grey, far from the one towards red. The
// share a then weighs the pixel when a column's mean row is formed.
class CurveColour {
public:
    // Weights run from 0 (background) to kFullWeight (the curve colour itself); kForeign marks a
    // pixel of another colour.
    static constexpr std::uint8_t kFullWeight = 126;
    static constexpr std::uint8_t kForeign = 127;
    // A pixel with at least this weight belongs to the curve; fainter edge pixels only count
    // towards a column's mean row.
    static constexpr std::uint8_t kMemberWeight = 44;
    static constexpr bool IsMember(std::uint8_t weight) {
        return weight >= kMemberWeight && weight <= kFullWeight;
    }

    // How far (in colour channel steps) a pixel may lie from the blend segment and still be a
    // blend of the curve colour, unless the caller says otherwise.
    static constexpr std::int64_t kDefaultTolerance = 40;

    // curve must not be background-like.
    CurveColour(Rgb background, Rgb curve, std::int64_t tolerance = kDefaultTolerance);

    // The pixel's weight, or kForeign.
    std::uint8_t Classify(Rgb pixel) const;
    // The pixel's share of the curve colour along the blend segment, not clamped.
    double Share(Rgb pixel) const;
    // Whether the pixel lies near the line through the background and the curve colour, at any
    // share: a blend, or a stronger shade of the colour.
    bool OnLine(Rgb pixel) const;

private:
    Rgb background_;
    Rgb span_; // curve - background
    std::int64_t spanLength2_;
    std::int64_t tolerance_;
};

} // namespace zelmora
