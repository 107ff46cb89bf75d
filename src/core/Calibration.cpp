#include "core/Calibration.h"

#include "core/CheckedMath.h"
#include "core/NumberText.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zelmora {

namespace {

// One axis of the calibration: the two markers, their values and the axis kind.
struct Axis {
    std::int32_t minPixel;
    std::int32_t maxPixel;
    float minValue;
    float maxValue;
    bool logarithmic;
};

Axis XAxis(const Calibration& c, bool logarithmic) {
    return {c.xMinPixel, c.xMaxPixel, c.xMinValue, c.xMaxValue, logarithmic};
}

Axis YAxis(const Calibration& c, bool logarithmic) {
    return {c.yMinPixel, c.yMaxPixel, c.yMinValue, c.yMaxValue, logarithmic};
}

// A pixel difference is formed in 32 bits (wrapping, never undefined) before it is widened.
long double PixelDifference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool AxisIsUnusable(const Axis& axis) {
    return axis.minValue == axis.maxValue || axis.minPixel == axis.maxPixel || axis.minPixel < 0 ||
           axis.maxPixel < 0 || (axis.logarithmic && (axis.minValue <= 0 || axis.maxValue <= 0));
}

// positionOffset is the position's distance from the minimum marker. All intermediates are
// extended; the product is formed before the division and the offset is added last. Throws the
// floating-point faults.
float OffsetToValue(const Axis& axis, long double positionOffset) {
    const long double pixelSpan = PixelDifference(axis.maxPixel, axis.minPixel);
    if (axis.logarithmic) {
        const long double lnMin = LnSingle(axis.minValue);
        const long double lnMax = LnSingle(axis.maxValue);
        const long double ln = CheckedDivide((lnMax - lnMin) * positionOffset, pixelSpan) + lnMin;
        // The logarithm is stored as a single before the exponential is taken.
        return NarrowToSingle(ExpSingle(NarrowToSingle(ln)));
    }
    const long double valueSpan = static_cast<long double>(axis.maxValue) - axis.minValue;
    return NarrowToSingle(CheckedDivide(valueSpan * positionOffset, pixelSpan) + axis.minValue);
}

float PositionToValue(const Axis& axis, std::int32_t position) {
    return OffsetToValue(axis, PixelDifference(position, axis.minPixel));
}

// A fractional position's offset from the marker: its whole part's as PixelToValue forms it (in
// 32 bits, wrapping far from the picture), its fraction added in extended precision, which is
// exact. Where the whole part lies outside the 32-bit range no pixel has it: the offset is formed
// in extended precision alone.
float FractionalPositionToValue(const Axis& axis, long double position) {
    const long double whole = std::floor(position);
    if (whole >= std::numeric_limits<std::int32_t>::min() &&
        whole <= std::numeric_limits<std::int32_t>::max()) {
        return OffsetToValue(axis,
                             PixelDifference(static_cast<std::int32_t>(whole), axis.minPixel) +
                                 (position - whole));
    }
    return OffsetToValue(axis, position - axis.minPixel);
}

// The position of a value, between pixels; nullopt for a value <= 0 on a logarithmic axis.
// Throws the floating-point faults.
std::optional<long double> ValueToFractionalPosition(const Axis& axis, float value) {
    const long double pixelSpan = PixelDifference(axis.maxPixel, axis.minPixel);
    if (axis.logarithmic) {
        if (value <= 0) {
            return std::nullopt;
        }
        const long double lnValue = LnSingle(value);
        const long double lnMin = LnSingle(axis.minValue);
        const long double lnMax = LnSingle(axis.maxValue);
        return CheckedDivide((lnValue - lnMin) * pixelSpan, lnMax - lnMin) + axis.minPixel;
    }
    const long double valueOffset = static_cast<long double>(value) - axis.minValue;
    const long double valueSpan = static_cast<long double>(axis.maxValue) - axis.minValue;
    return CheckedDivide(pixelSpan * valueOffset, valueSpan) + axis.minPixel;
}

// The position rounded by `whole` (truncation toward zero or rounding to nearest); nullopt for a
// value <= 0 on a logarithmic axis and for a position outside the 32-bit range. Throws the
// floating-point faults.
std::optional<std::int32_t> ValueToPosition(const Axis& axis, float value,
                                            long double (*whole)(long double)) {
    const std::optional<long double> position = ValueToFractionalPosition(axis, value);
    if (!position) {
        return std::nullopt;
    }
    const long double rounded = whole(*position);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

bool PointToPixel(const Calibration& calibration, AxisKinds kinds, float x, float y,
                  std::int32_t& column, std::int32_t& row, long double (*whole)(long double)) {
    try {
        const std::optional<std::int32_t> c =
            ValueToPosition(XAxis(calibration, kinds.xAxisLog), x, whole);
        if (!c) {
            return false;
        }
        column = *c;
        const std::optional<std::int32_t> r =
            ValueToPosition(YAxis(calibration, kinds.yAxisLog), y, whole);
        if (!r) {
            return false;
        }
        row = *r;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool ScaleIsValid(Calibration& calibration, const ScaleTexts& texts, AxisKinds kinds) {
    try {
        calibration.xMinValue = NarrowToSingle(ParseNumber(texts.xmin));
        calibration.xMaxValue = NarrowToSingle(ParseNumber(texts.xmax));
        if (AxisIsUnusable(XAxis(calibration, kinds.xAxisLog))) {
            return false;
        }
        calibration.yMinValue = NarrowToSingle(ParseNumber(texts.ymin));
        calibration.yMaxValue = NarrowToSingle(ParseNumber(texts.ymax));
        return !AxisIsUnusable(YAxis(calibration, kinds.yAxisLog));
    } catch (...) {
        return false;
    }
}

bool PixelToValue(const Calibration& calibration, AxisKinds kinds, std::int32_t column,
                  std::int32_t row, float& x, float& y) {
    try {
        x = PositionToValue(XAxis(calibration, kinds.xAxisLog), column);
        y = PositionToValue(YAxis(calibration, kinds.yAxisLog), row);
        return true;
    } catch (...) {
        return false;
    }
}

bool FractionalPixelToValue(const Calibration& calibration, AxisKinds kinds, long double column,
                            long double row, float& x, float& y) {
    try {
        x = FractionalPositionToValue(XAxis(calibration, kinds.xAxisLog), column);
        y = FractionalPositionToValue(YAxis(calibration, kinds.yAxisLog), row);
        return true;
    } catch (...) {
        return false;
    }
}

bool ValueToPixel(const Calibration& calibration, AxisKinds kinds, float x, float y,
                  std::int32_t& column, std::int32_t& row) {
    return PointToPixel(calibration, kinds, x, y, column, row,
                        [](long double position) { return std::trunc(position); });
}

bool ValueToNearestPixel(const Calibration& calibration, AxisKinds kinds, float x, float y,
                         std::int32_t& column, std::int32_t& row) {
    return PointToPixel(calibration, kinds, x, y, column, row,
                        [](long double position) { return std::round(position); });
}

bool ValueToFractionalColumn(const Calibration& calibration, bool xAxisLog, float x,
                             long double& column) {
    try {
        const std::optional<long double> position =
            ValueToFractionalPosition(XAxis(calibration, xAxisLog), x);
        if (position) {
            column = *position;
        }
        return position.has_value();
    } catch (...) {
        return false;
    }
}

float ColumnToValue(const Calibration& calibration, bool xAxisLog, std::int32_t column) {
    return PositionToValue(XAxis(calibration, xAxisLog), column);
}

} // namespace zelmora
