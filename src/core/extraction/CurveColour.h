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
//
// JPEG keeps the colour (Cb, Cr) of every second pixel each way only, so a stroke a pixel or two
// wide (a hollow symbol's outline) keeps its brightness (Y) but loses much of its colour to the
// background beside it, and falls far from the segment. For such strokes the distance is taken
// in JPEG's own terms (a linear map of R, G, B, so the segment stays straight): a pixel belongs to
// the curve when its brightness lies near the segment's, its colour has the curve's hue, and it
// keeps at least a little of the curve's colour (a grey line has none of it); the share is read
// mostly from the brightness.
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
    // blend of the curve colour, unless the caller says otherwise; allowing for JPEG's colour,
    // its brightness kBrightnessShare of it, its hue kHueShare of it.
    static constexpr std::int64_t kDefaultTolerance = 40;
    static constexpr double kBrightnessShare = 0.6;
    static constexpr double kHueShare = 0.75;
    // The colour weighs this much against the brightness in the share; a strong blend keeps at
    // least this share of the colour it should have.
    static constexpr double kColourWeight = 0.5;
    static constexpr double kMinColourKept = 0.15;

    // How the pixels are compared: with the blend segment in R, G, B, or allowing for the colour
    // JPEG takes from thin strokes.
    enum class Colours { Exact, Subsampled };

    // curve must not be background-like.
    CurveColour(Rgb background, Rgb curve, std::int64_t tolerance = kDefaultTolerance,
                Colours colours = Colours::Exact);

    // The pixel's weight, or kForeign.
    std::uint8_t Classify(Rgb pixel) const;
    // The pixel's share of the curve colour along the blend segment, not clamped.
    double Share(Rgb pixel) const;
    // Whether the pixel lies near the line through the background and the curve colour, at any
    // share: a blend, or a stronger shade of the colour.
    bool OnLine(Rgb pixel) const;

private:
    // Brightness and colour, as JPEG forms them from R, G, B.
    struct Ycc {
        double y = 0;
        double cb = 0;
        double cr = 0;
    };
    static Ycc ToYcc(Rgb pixel);
    // The pixel's part beyond the background, and its share along the segment.
    Ycc Beyond(Rgb pixel) const;
    double ShareOf(const Ycc& v) const;

    Colours colours_;
    Rgb backgroundRgb_;
    Rgb spanRgb_; // curve - background
    std::int64_t spanRgbLength2_;
    Rgb greyRgb_; // black - background: the greys of the background run along it
    std::int64_t greyLength2_;
    Ycc background_;
    Ycc span_;       // curve - background
    double chroma_;  // the length of span_'s colour part
    double length2_; // span_'s squared length, its colour part weighed by kColourWeight
    std::int64_t tolerance_;
};

} // namespace zelmora
