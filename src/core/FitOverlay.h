#pragma once

#include "core/Calibration.h"

#include <cstdint>
#include <vector>

namespace zelmora {

// A box of view pixels; right and bottom are exclusive.
struct PixelBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// A sample of the fitted curve at a view pixel; joined when a line leads to it from the sample
// before it.
struct CurveSample {
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool joined = false;
};

// What the fit overlay draws: the curve as its samples in order, and the bounding box of the dot
// at each fit point.
struct FitOverlayShape {
    std::vector<CurveSample> curve;
    std::vector<PixelBox> dots;
};

// The number of straight segments of the curve (one sample more) and how far a dot reaches
// from its point.
constexpr int kCurveSegments = 50;
constexpr int kFitDotRadius = 3;

// The fitted curve across the columns from the x-minimum marker to the x-maximum marker, and a
// dot around each point (fitX[j], fitY[j]), for a view whose pixels are `drawable`. Relies on a
// calibration that ScaleIsValid accepted. A sample whose value or pixel cannot be had breaks the
// curve; the next one starts a new line. A point that cannot be converted has no dot, and
// neither has one whose box would lie wholly outside `drawable` or beyond 32-bit coordinates.
FitOverlayShape FitOverlay(const Calibration& calibration, AxisKinds kinds,
                           const std::vector<double>& coefficients, const std::vector<float>& fitX,
                           const std::vector<float>& fitY, const PixelBox& drawable);

} // namespace zelmora
