#pragma once

#include "core/Calibration.h"
#include "core/PolynomialFit.h"
#include "core/ViewPixels.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelmora {

// Where the point table's rows are marked on the picture. A row has a mark when its texts read as
// the fit reads them (a row the fit would skip or reject has none) and ValueToNearestPixel places
// its point under a usable calibration. A row's texts are read once, when they change; the pixels
// are kept for the calibration last given and computed again, from the points already read, only
// when it changes. So the change of one row costs the same in a table of any length. The marks are
// also filed by the square of the view they lie in, so that the marks reaching into a small box
// are found without a look at every row.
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
        // Where the row stands in its square's list while it has a pixel.
        std::size_t slot = 0;
    };
    // The side of a square is 2^kSquareShift pixels.
    static constexpr int kSquareShift = 6;

    static std::uint64_t SquareOf(std::int64_t squareColumn, std::int64_t squareRow);
    static std::uint64_t SquareOf(ViewPixel pixel);
    // Places the row by the calibration and files it under its square.
    void Place(int row);
    void File(int row);
    void Unfile(int row);

    // Indexed by table row; row 0, the header, never has a mark.
    std::vector<Row> rows_;
    // The rows that have a mark, by the square their pixel lies in.
    std::unordered_map<std::uint64_t, std::vector<int>> squares_;
    std::optional<Calibration> calibration_;
    AxisKinds kinds_;
};

} // namespace zelmora
