#pragma once

#include <cstdint>
#include <string>

namespace zelmora {

// The four markers (picture column or row, -1 while unset) and the four scale values as last read
// from the scale entries. Positions are picture pixels; at 100 % they are also the picture view's
// own pixels (see ViewTransform).
struct Calibration {
    std::int32_t xMinPixel = -1;
    std::int32_t xMaxPixel = -1;
    std::int32_t yMinPixel = -1;
    std::int32_t yMaxPixel = -1;
    float xMinValue = 0;
    float xMaxValue = 0;
    float yMinValue = 0;
    float yMaxValue = 0;

    bool operator==(const Calibration&) const = default;
};

// The check states of the two "logaritmikus" boxes, read at the moment of each use.
struct AxisKinds {
    bool xAxisLog = false;
    bool yAxisLog = false;

    bool operator==(const AxisKinds&) const = default;
};

// The 8-bit texts of the scale entries xmin, xmax, ymin, ymax.
struct ScaleTexts {
    std::string xmin;
    std::string xmax;
    std::string ymin;
    std::string ymax;
};

// Re-reads the scale values (x pair always, y pair only once the x part passed) and answers
// whether the calibration can be used. Never throws; values stored before a failure stay stored.
bool ScaleIsValid(Calibration& calibration, const ScaleTexts& texts, AxisKinds kinds);

// Picture position to diagram point; false when a floating-point fault was caught (x stays
// written when the fault happens in the y part). Relies on a prior true ScaleIsValid.
bool PixelToValue(const Calibration& calibration, AxisKinds kinds, std::int32_t column,
                  std::int32_t row, float& x, float& y);

// PixelToValue at a position between pixels (a traced curve's mean row): the same formulas,
// precisions and order, with the position's fraction added to its whole part's offset from the
// marker in extended precision. At whole pixels it gives exactly PixelToValue's results, also
// where the offset leaves the 32-bit range and wraps, as PixelToValue's does.
bool FractionalPixelToValue(const Calibration& calibration, AxisKinds kinds, long double column,
                            long double row, float& x, float& y);

// Diagram point to picture position, truncating toward zero; false for a value <= 0 on a
// logarithmic axis, a fault, or a position outside the 32-bit range (the column stays written
// when the y part fails).
bool ValueToPixel(const Calibration& calibration, AxisKinds kinds, float x, float y,
                  std::int32_t& column, std::int32_t& row);

// ValueToPixel rounding to the nearest position instead: where a point is marked on the picture.
// A point read off a pixel and written with five significant digits comes back within a hair of
// that pixel, on either side of it, so truncation would put many marks one pixel left or above.
bool ValueToNearestPixel(const Calibration& calibration, AxisKinds kinds, float x, float y,
                         std::int32_t& column, std::int32_t& row);

// The column of an x value, between pixels (the inverse of FractionalPixelToValue's x); false for
// a value <= 0 on a logarithmic axis or a fault.
bool ValueToFractionalColumn(const Calibration& calibration, bool xAxisLog, float x,
                             long double& column);

// The x half of PixelToValue on its own; throws the floating-point faults instead of answering.
float ColumnToValue(const Calibration& calibration, bool xAxisLog, std::int32_t column);

} // namespace zelmora
