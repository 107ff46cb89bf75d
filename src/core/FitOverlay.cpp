#include "core/FitOverlay.h"

#include "core/Exception.h"
#include "core/PolynomialFit.h"

#include <limits>
#include <optional>

namespace zelmora {

namespace {

// The view row of the curve at `column`; nullopt where a fault or the conversion stops it.
std::optional<std::int32_t> CurveRow(const Calibration& calibration, AxisKinds kinds,
                                     const std::vector<double>& coefficients, std::int32_t column) {
    try {
        const float x = ColumnToValue(calibration, kinds.xAxisLog, column);
        const float y = EvaluateFittedFunction(coefficients, x, kinds.xAxisLog, kinds.yAxisLog);
        std::int32_t ignoredColumn = 0;
        std::int32_t row = 0;
        if (ValueToPixel(calibration, kinds, x, y, ignoredColumn, row)) {
            return row;
        }
    } catch (const Exception&) {
    }
    return std::nullopt;
}

// The dot's box around the point, formed in 64 bits: a point on the last 32-bit column or row would
// overflow the box's far edges. The far edges are exclusive, so the +1 centres the dot.
std::optional<PixelBox> DotBox(ViewPixel point, const PixelBox& drawable) {
    if (!Reaches(point, kFitDotRadius, drawable)) {
        return std::nullopt;
    }
    const std::int64_t left = std::int64_t{point.column} - kFitDotRadius;
    const std::int64_t top = std::int64_t{point.row} - kFitDotRadius;
    const std::int64_t right = std::int64_t{point.column} + kFitDotRadius + 1;
    const std::int64_t bottom = std::int64_t{point.row} + kFitDotRadius + 1;
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    if (left < lowest || top < lowest || right > highest || bottom > highest) {
        return std::nullopt;
    }
    return PixelBox{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                    static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}

} // namespace

std::vector<ViewPixel> FitPointPixels(const Calibration& calibration, AxisKinds kinds,
                                      const std::vector<float>& fitX,
                                      const std::vector<float>& fitY) {
    std::vector<ViewPixel> pixels;
    for (std::size_t j = 0; j < fitX.size() && j < fitY.size(); ++j) {
        ViewPixel pixel;
        if (ValueToPixel(calibration, kinds, fitX[j], fitY[j], pixel.column, pixel.row)) {
            pixels.push_back(pixel);
        }
    }
    return pixels;
}

FitOverlayShape FitOverlay(const Calibration& calibration, AxisKinds kinds,
                           const std::vector<double>& coefficients,
                           const std::vector<ViewPixel>& points, const PixelBox& drawable) {
    FitOverlayShape shape;
    // Multiplied before the division and truncated toward zero; in 64 bits, so that no span
    // between two 32-bit markers overflows. Every sample lies between the markers.
    const std::int64_t span = std::int64_t{calibration.xMaxPixel} - calibration.xMinPixel;
    bool joined = false;
    for (int i = 0; i <= kCurveSegments; ++i) {
        const auto column =
            static_cast<std::int32_t>(calibration.xMinPixel + (i * span) / kCurveSegments);
        const std::optional<std::int32_t> row = CurveRow(calibration, kinds, coefficients, column);
        if (!row) {
            joined = false;
            continue;
        }
        shape.curve.push_back({column, *row, joined});
        joined = true;
    }
    for (const ViewPixel& point : points) {
        if (const std::optional<PixelBox> box = DotBox(point, drawable)) {
            shape.dots.push_back(*box);
        }
    }
    return shape;
}

} // namespace zelmora
