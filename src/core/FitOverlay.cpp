#include "core/FitOverlay.h"

#include "core/Exception.h"
#include "core/PolynomialFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zelmora {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

bool In32Bits(ViewPoint point) {
    return point.x >= kLowest && point.x <= kHighest && point.y >= kLowest && point.y <= kHighest;
}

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

// The part of the segment from `from` to `to` inside the 32-bit coordinates, its ends rounded to
// the nearest pixels; nullopt when none of it is. Only an enlarged view puts an end outside.
std::optional<std::pair<ViewPoint, ViewPoint>> In32Bits(ViewPoint from, ViewPoint to) {
    if (In32Bits(from) && In32Bits(to)) {
        return std::pair{from, to};
    }
    // The parameters t in [0, 1] of from + t (to - from) that stay within both axes' range.
    long double low = 0;
    long double high = 1;
    for (const auto& [start, end] : {std::pair{from.x, to.x}, std::pair{from.y, to.y}}) {
        const long double delta = static_cast<long double>(end - start);
        for (const auto& [bound, above] : {std::pair{kLowest, false}, std::pair{kHighest, true}}) {
            const long double distance = static_cast<long double>(bound - start);
            if (delta == 0) {
                if (above ? distance < 0 : distance > 0) {
                    return std::nullopt;
                }
                continue;
            }
            const long double t = distance / delta;
            // Moving towards the bound limits how far the segment may go, away from it where it
            // may start.
            if ((delta > 0) == above) {
                high = std::min(high, t);
            } else {
                low = std::max(low, t);
            }
        }
    }
    if (low > high) {
        return std::nullopt;
    }
    auto at = [&](long double t) {
        auto along = [t](std::int64_t start, std::int64_t end) {
            const long double v = std::round(static_cast<long double>(start) +
                                             t * static_cast<long double>(end - start));
            return std::clamp(static_cast<std::int64_t>(v), kLowest, kHighest);
        };
        return ViewPoint{along(from.x, to.x), along(from.y, to.y)};
    };
    return std::pair{at(low), at(high)};
}

// The dot's box around the point, formed in 64 bits: a point on the last 32-bit column or row would
// overflow the box's far edges. The far edges are exclusive, so the +1 centres the dot.
std::optional<PixelBox> DotBox(ViewPoint point, const PixelBox& drawable) {
    const std::int64_t left = point.x - kFitDotRadius;
    const std::int64_t top = point.y - kFitDotRadius;
    const std::int64_t right = point.x + kFitDotRadius + 1;
    const std::int64_t bottom = point.y + kFitDotRadius + 1;
    if (right <= drawable.left || left >= drawable.right || bottom <= drawable.top ||
        top >= drawable.bottom) {
        return std::nullopt;
    }
    if (left < kLowest || top < kLowest || right > kHighest || bottom > kHighest) {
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
                           const std::vector<ViewPixel>& points, const PixelBox& drawable,
                           const ViewTransform& view) {
    FitOverlayShape shape;
    auto add = [&shape](ViewPoint point, bool joined) {
        shape.curve.push_back(
            {static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y), joined});
    };
    // Multiplied before the division and truncated toward zero; in 64 bits, so that no span
    // between two 32-bit markers overflows. Every sample lies between the markers.
    const std::int64_t span = std::int64_t{calibration.xMaxPixel} - calibration.xMinPixel;
    // The sample before, where the line to the next one starts; nullopt after a break.
    std::optional<ViewPoint> previous;
    for (int i = 0; i <= kCurveSegments; ++i) {
        const auto column =
            static_cast<std::int32_t>(calibration.xMinPixel + (i * span) / kCurveSegments);
        const std::optional<std::int32_t> row = CurveRow(calibration, kinds, coefficients, column);
        if (!row) {
            previous.reset();
            continue;
        }
        const ViewPoint at = view.ToView({column, *row});
        if (!previous) {
            if (In32Bits(at)) {
                add(at, false);
            }
        } else if (const auto part = In32Bits(*previous, at)) {
            // A segment that starts outside starts a new line where it comes in.
            const bool startsInside = part->first == *previous;
            if (!startsInside) {
                add(part->first, false);
            }
            add(part->second, true);
        }
        previous = at;
    }
    for (const ViewPixel& point : points) {
        if (const std::optional<PixelBox> box = DotBox(view.ToView(point), drawable)) {
            shape.dots.push_back(*box);
        }
    }
    return shape;
}

} // namespace zelmora
