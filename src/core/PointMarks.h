#pragma once

#include "core/Calibration.h"
#include "core/PolynomialFit.h"
#include "core/ViewPixels.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

// Where the point table's rows are marked on the picture. A row has a mark when its texts read as
// the fit reads them (a row the fit would skip or reject has none) and ValueToNearestPixel places
// its point under a usable calibration. A row's texts are read once, when they change; the pixels
// are kept for the calibration last given and computed again, from the points already read, only
// when it changes. So the change of one row costs the same in a table of any length.
class PointMarks {
public:
    // The table has rowCount rows, the header row 0 among them: the rows at or past it are gone.
    void SetRowCount(int rowCount);
    // Data row `row` holds these 8-bit texts now.
    void SetRow(int row, const std::string& xText, const std::string& yText);
    // The calibration that places the marks; nullopt (an unusable one) places none.
    void SetCalibration(const std::optional<Calibration>& calibration, AxisKinds kinds);

    // The pixel of the row's mark; nullopt when the row has none.
    std::optional<ViewPixel> Pixel(int row) const;
    // The pixels of the marks of rows firstRow..lastRow that reach into `box` when a mark reaches
    // `reach` pixels from its pixel in each direction, in row order.
    std::vector<ViewPixel> PixelsIn(const PixelBox& box, int reach, int firstRow = 1,
                                    int lastRow = std::numeric_limits<int>::max()) const;

private:
    struct Row {
        std::optional<FitPoint> point;
        std::optional<ViewPixel> pixel;
    };

    void Place(Row& row) const;

    // Indexed by table row; row 0, the header, never has a mark.
    std::vector<Row> rows_;
    std::optional<Calibration> calibration_;
    AxisKinds kinds_;
};

} // namespace zelmora
