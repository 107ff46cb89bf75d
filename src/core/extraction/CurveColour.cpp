#include "core/extraction/CurveColour.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zelmora {

namespace {

// RGB distances, in units of one colour channel step.
// Background within this distance of the dominant colour (JPEG noise on white stays far below).
constexpr std::int64_t kBackgroundTolerance = 48;
// A pixel more than this many times as far from the background as the curve colour is a
// stronger colour of the same hue (a red line next to a pink curve), not part of the curve.
constexpr std::int64_t kMaxShareNumerator = 3;
constexpr std::int64_t kMaxShareDenominator = 2;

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

CurveColour::CurveColour(Rgb background, Rgb curve, std::int64_t tolerance)
    : background_(background), span_(Minus(curve, background)), spanLength2_(Dot(span_, span_)),
      tolerance_(tolerance) {}

std::uint8_t CurveColour::Classify(Rgb pixel) const {
    const std::int64_t along = Dot(Minus(pixel, background_), span_);
    if (!OnLine(pixel) || (kMaxShareDenominator * along > kMaxShareNumerator * spanLength2_ &&
                           !BackgroundLike(pixel, background_))) {
        return kForeign;
    }
    if (along <= 0) {
        return 0;
    }
    if (along >= spanLength2_) {
        return kFullWeight;
    }
    return std::uint8_t((along * kFullWeight + spanLength2_ / 2) / spanLength2_);
}

bool CurveColour::OnLine(Rgb pixel) const {
    const Rgb v = Minus(pixel, background_);
    const std::int64_t along = Dot(v, span_);
    const std::int64_t length2 = Dot(v, v);
    // The squared distance from the line, times spanLength2_, kept in integers.
    const std::int64_t across = length2 * spanLength2_ - along * along;
    return length2 <= kBackgroundTolerance * kBackgroundTolerance ||
           across <= tolerance_ * tolerance_ * spanLength2_;
}

double CurveColour::Share(Rgb pixel) const {
    return double(Dot(Minus(pixel, background_), span_)) / double(spanLength2_);
}

} // namespace zelmora
