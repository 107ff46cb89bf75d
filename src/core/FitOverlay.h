#pragma once

#include "core/Calibration.h"
#include "core/ViewPixels.h"
#include "core/ViewTransform.h"

#include <cstdint>
#include <vector>

namespace zelmora {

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

// The picture pixels of the fit points (fitX[j], fitY[j]) that can be converted, in order. They
// change only with the points or the calibration, so a view keeps them from paint to paint.
std::vector<ViewPixel> FitPointPixels(const Calibration& calibration, AxisKinds kinds,
                                      const std::vector<float>& fitX,
                                      const std::vector<float>& fitY);

// The fitted curve across the columns from the x-minimum marker to the x-maximum marker, and a
// dot around each of the fit points' pixels (FitPointPixels), in the view pixels of `view` for a
// paint whose pixels are `drawable`. Relies on a calibration that ScaleIsValid accepted. A sample
// whose value or pixel cannot be had breaks the curve; the next one starts a new line. Where an
// enlarged view puts a segment's end beyond the 32-bit coordinates, the segment is cut at their
// edge. A dot whose box would lie wholly outside `drawable` or beyond 32-bit coordinates is left
// out.
FitOverlayShape FitOverlay(const Calibration& calibration, AxisKinds kinds,
                           const std::vector<double>& coefficients,
                           const std::vector<ViewPixel>& points, const PixelBox& drawable,
                           const ViewTransform& view = {});

} // namespace zelmora
