#include "core/extraction/CurveColour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace zelmora {

namespace {

// RGB distances, in units of one colour channel step.
// Background within this distance of the dominant colour (JPEG noise on white stays far below).
constexpr std::int64_t kBackgroundTolerance = 48;
// A pixel more than this many times as far from the background as the curve colour is a
// stronger colour of the same hue (a red line next to a pink curve), not part of the curve.
constexpr double kMaxShareNumerator = 3;
constexpr double kMaxShareDenominator = 2;
// A curve at least this much darker (or brighter) than the background is told from a darker shade
// of its colour by the brightness alone: a pixel beyond this share of its brightness step is one
// (JPEG's ringing darkens a thin stroke's core by up to a quarter of it).
constexpr double kMinBrightnessSpan = 60;
constexpr double kMaxBrightnessShare = 1.3;
// A blend's colour may fall short of what it should have by this many steps, for noise.
constexpr double kColourNoise = 8;

// A pixel farther than this from the curve colour's line that lies within it of the line of the
// background's greys, and less than 1 / kGreyRatio as far from it, is a grey, not a blend of the
// curve colour (a tinge of colour JPEG gives a grey where it meets the curve leaves it the
// curve's).
constexpr std::int64_t kGreyNoise = 12;
constexpr double kGreyRatio = 2;

// The background estimate reads this many rows at most.
constexpr std::int32_t kSampleRows = 64;
// Colours are counted in boxes of 16 steps per channel, so that noise keeps one colour together.
constexpr int kBoxBits = 4;
constexpr int kBoxShift = 8 - kBoxBits;

std::int64_t Dot(Rgb a, Rgb b) {
    return std::int64_t(a.r) * b.r + std::int64_t(a.g) * b.g + std::int64_t(a.b) * b.b;
}

Rgb Minus(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}

} // namespace

Rgb DominantColour(const PictureSource& picture) {
    struct Box {
        std::int64_t count = 0;
        std::int64_t r = 0;
        std::int64_t g = 0;
        std::int64_t b = 0;
    };
    std::vector<Box> boxes(std::size_t(1) << (3 * kBoxBits));
    std::vector<std::uint8_t> line(3 * std::size_t(picture.width));
    const std::int32_t rows = std::min(picture.height, kSampleRows);
    for (std::int32_t i = 0; i < rows; ++i) {
        // The middle row of each of `rows` equal bands.
        const auto row =
            std::int32_t((2 * std::int64_t(i) + 1) * picture.height / (2 * std::int64_t(rows)));
        picture.read(row, 0, picture.width, line.data());
        for (std::size_t p = 0; p < line.size(); p += 3) {
            const std::size_t index = std::size_t(line[p] >> kBoxShift) << (2 * kBoxBits) |
                                      std::size_t(line[p + 1] >> kBoxShift) << kBoxBits |
                                      std::size_t(line[p + 2] >> kBoxShift);
            Box& box = boxes[index];
            ++box.count;
            box.r += line[p];
            box.g += line[p + 1];
            box.b += line[p + 2];
        }
    }
    const Box& most = *std::max_element(
        boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.count < b.count; });
    if (most.count == 0) {
        return {};
    }
    return {std::int32_t(most.r / most.count), std::int32_t(most.g / most.count),
            std::int32_t(most.b / most.count)};
}

bool BackgroundLike(Rgb pixel, Rgb background) {
    const Rgb v = Minus(pixel, background);
    return Dot(v, v) <= kBackgroundTolerance * kBackgroundTolerance;
}

CurveColour::Ycc CurveColour::ToYcc(Rgb p) {
    return {0.299 * p.r + 0.587 * p.g + 0.114 * p.b, -0.168736 * p.r - 0.331264 * p.g + 0.5 * p.b,
            0.5 * p.r - 0.418688 * p.g - 0.081312 * p.b};
}

CurveColour::CurveColour(Rgb background, Rgb curve, std::int64_t tolerance, Colours colours)
    : colours_(colours), backgroundRgb_(background), spanRgb_(Minus(curve, background)),
      spanRgbLength2_(Dot(spanRgb_, spanRgb_)), greyRgb_(Minus({}, background)),
      greyLength2_(Dot(greyRgb_, greyRgb_)), background_(ToYcc(background)), tolerance_(tolerance) {
    const Ycc c = ToYcc(curve);
    span_ = {c.y - background_.y, c.cb - background_.cb, c.cr - background_.cr};
    chroma_ = std::hypot(span_.cb, span_.cr);
    length2_ = span_.y * span_.y + kColourWeight * kColourWeight * chroma_ * chroma_;
}

CurveColour::Ycc CurveColour::Beyond(Rgb pixel) const {
    const Ycc p = ToYcc(pixel);
    return {p.y - background_.y, p.cb - background_.cb, p.cr - background_.cr};
}

double CurveColour::ShareOf(const Ycc& v) const {
    return (v.y * span_.y + kColourWeight * kColourWeight * (v.cb * span_.cb + v.cr * span_.cr)) /
           length2_;
}

double CurveColour::Share(Rgb pixel) const {
    if (colours_ == Colours::Subsampled) {
        return ShareOf(Beyond(pixel));
    }
    return double(Dot(Minus(pixel, backgroundRgb_), spanRgb_)) / double(spanRgbLength2_);
}

bool CurveColour::OnLine(Rgb pixel) const {
    if (BackgroundLike(pixel, backgroundRgb_)) {
        return true;
    }
    if (colours_ == Colours::Exact) {
        const Rgb v = Minus(pixel, backgroundRgb_);
        const std::int64_t along = Dot(v, spanRgb_);
        // The squared distance from the line, times spanRgbLength2_, kept in integers.
        const std::int64_t across = Dot(v, v) * spanRgbLength2_ - along * along;
        if (across > tolerance_ * tolerance_ * spanRgbLength2_) {
            return false;
        }
        if (greyLength2_ == 0 || across <= kGreyNoise * kGreyNoise * spanRgbLength2_) {
            return true;
        }
        // A grey blend (a grid line, an axis, a label) lies near the line of a coloured curve's
        // lighter blends too; it lies much nearer the line towards black.
        const std::int64_t towardsBlack = Dot(v, greyRgb_);
        const std::int64_t offGrey = Dot(v, v) * greyLength2_ - towardsBlack * towardsBlack;
        return offGrey > kGreyNoise * kGreyNoise * greyLength2_ ||
               double(offGrey) * double(spanRgbLength2_) * kGreyRatio * kGreyRatio >=
                   double(across) * double(greyLength2_);
    }
    const Ycc v = Beyond(pixel);
    const double a = ShareOf(v);
    const auto tolerance = double(tolerance_);
    if (std::abs(v.y - a * span_.y) > kBrightnessShare * tolerance) {
        return false;
    }
    // The colour beyond the blend's: along the curve's hue (more or less of its colour) and
    // across it (another hue).
    const double cb = v.cb - a * span_.cb;
    const double cr = v.cr - a * span_.cr;
    const double hueTolerance = kHueShare * tolerance;
    if (chroma_ < 1) {
        return cb * cb + cr * cr <= hueTolerance * hueTolerance;
    }
    const double along = (cb * span_.cb + cr * span_.cr) / chroma_;
    const double across = std::abs(cb * span_.cr - cr * span_.cb) / chroma_;
    if (across > hueTolerance || along > hueTolerance) {
        return false;
    }
    // A blend keeps some of its colour (a grey line keeps none), but for noise.
    const double expected = std::max(0.0, a) * chroma_;
    return along >= -std::max(kColourNoise, (1 - kMinColourKept) * expected);
}

std::uint8_t CurveColour::Classify(Rgb pixel) const {
    if (!OnLine(pixel)) {
        return kForeign;
    }
    const double a = Share(pixel);
    bool stronger = a * kMaxShareDenominator > kMaxShareNumerator;
    if (colours_ == Colours::Subsampled) {
        // JPEG keeps the brightness whole: a pixel darker (or brighter) than the curve colour by
        // more than its ringing is a shade of its own (dark red beside red), where the brightness
        // tells.
        const Ycc v = Beyond(pixel);
        stronger = stronger ||
                   (std::abs(span_.y) >= kMinBrightnessSpan && v.y / span_.y > kMaxBrightnessShare);
    }
    if (stronger && !BackgroundLike(pixel, backgroundRgb_)) {
        return kForeign;
    }
    if (a <= 0) {
        return 0;
    }
    if (a >= 1) {
        return kFullWeight;
    }
    return std::uint8_t(std::lround(a * kFullWeight));
}

} // namespace zelmora
