/*
 * Keeps two cached stages per table row: the point parsed from its texts, then the pixel that
 * point maps to. SetRow refreshes both stages for one row, while SetCalibration redoes only the
 * second for the whole table. Pixel and PixelsIn just read the cached pixels, so they neither
 * parse nor convert.
 */
#include "core/PointMarks.h"

#include "core/Exception.h"

#include <algorithm>
#include <cstddef>

namespace zelmora {

void PointMarks::SetRowCount(int rowCount) {
    rows_.resize(static_cast<std::size_t>(std::max(rowCount, 0)));
    // An erased table gives its rows' memory back, as the grid does.
    if (rows_.size() < rows_.capacity() / 4) {
        rows_.shrink_to_fit();
    }
}

void PointMarks::SetRow(int row, const std::string& xText, const std::string& yText) {
    if (row < 1) {
        return;
    }
    const auto index = static_cast<std::size_t>(row);
    if (index >= rows_.size()) {
        // Row 5 arriving in a table of 3 grows it to 6; rows 3 and 4 stay without point or pixel.
        rows_.resize(index + 1);
    }
    Row& entry = rows_[index];
    try {
        entry.point = ReadFitPoint(xText, yText);
    } catch (const Exception&) {
        // A throw skips the assignment above, so without this reset the row would keep its former
        // point.
        entry.point.reset();
    }
    Place(entry);
}

void PointMarks::SetCalibration(const std::optional<Calibration>& calibration, AxisKinds kinds) {
    if (calibration == calibration_ && kinds == kinds_) {
        return;
    }
    calibration_ = calibration;
    kinds_ = kinds;
    for (Row& row : rows_) {
        Place(row);
    }
}

void PointMarks::Place(Row& row) const {
    // Cleared first, so that no early return or failed conversion leaves a stale pixel.
    row.pixel.reset();
    if (!row.point || !calibration_) {
        return;
    }
    ViewPixel pixel;
    if (ValueToNearestPixel(*calibration_, kinds_, row.point->x, row.point->y, pixel.column,
                            pixel.row)) {
        row.pixel = pixel;
    }
}

std::optional<ViewPixel> PointMarks::Pixel(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) {
        return std::nullopt;
    }
    return rows_[static_cast<std::size_t>(row)].pixel;
}

std::vector<ViewPixel> PointMarks::PixelsIn(const PixelBox& box, int reach, int firstRow,
                                            int lastRow) const {
    std::vector<ViewPixel> pixels;
    const std::size_t first = static_cast<std::size_t>(std::max(firstRow, 1));
    // Widened before adding 1, since the default lastRow would overflow an int.
    const std::size_t end =
        std::min(rows_.size(), static_cast<std::size_t>(std::max(lastRow, 0)) + 1);
    for (std::size_t r = first; r < end; ++r) {
        const std::optional<ViewPixel>& pixel = rows_[r].pixel;
        if (pixel && Reaches(*pixel, reach, box)) {
            pixels.push_back(*pixel);
        }
    }
    return pixels;
}

} // namespace zelmora
