/*
 * Keeps each row's pixel in rows_ and, in step with it, lists of row numbers by square in
 * squares_. New texts or a new calibration lead to Place, which takes the row out of its old
 * square before it computes and files the new pixel. Between calls a row is listed exactly while
 * it has a pixel, and its slot is its index in that list. PixelsIn searches whichever of the two
 * promises fewer lookups.
 */
#include "core/PointMarks.h"

#include "core/Exception.h"

#include <algorithm>
#include <cstddef>

namespace zelmora {

// The casts to 32 bits keep a negative row from spreading its sign over the column's half: column
// -1, row 2 gives 0xFFFFFFFF00000002.
std::uint64_t PointMarks::SquareOf(std::int64_t squareColumn, std::int64_t squareRow) {
    // Both fit in 32 bits: a pixel's column and row do, and a square is no smaller.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(squareColumn)) << 32) |
           static_cast<std::uint32_t>(squareRow);
}

// The shift rounds down, also below zero: pixel 130 lies in square 2, pixel -1 in square -1.
std::uint64_t PointMarks::SquareOf(ViewPixel pixel) {
    return SquareOf(pixel.column >> kSquareShift, pixel.row >> kSquareShift);
}

void PointMarks::File(int row) {
    Row& entry = rows_[static_cast<std::size_t>(row)];
    std::vector<int>& square = squares_[SquareOf(*entry.pixel)];
    entry.slot = square.size();
    square.push_back(row);
}

void PointMarks::Unfile(int row) {
    const Row& entry = rows_[static_cast<std::size_t>(row)];
    const auto found = squares_.find(SquareOf(*entry.pixel));
    std::vector<int>& square = found->second;
    // The last of the square takes the row's slot.
    const int moved = square.back();
    // Removing slot 0 of {4, 7, 9} gives {9, 7} without shifting the rest; a row that is itself
    // last is just written over itself.
    square[entry.slot] = moved;
    rows_[static_cast<std::size_t>(moved)].slot = entry.slot;
    square.pop_back();
    if (square.empty()) {
        squares_.erase(found);
    }
}

void PointMarks::SetRowCount(int rowCount) {
    const auto count = static_cast<std::size_t>(std::max(rowCount, 0));
    // Must come before the resize: Unfile needs the row's pixel and slot, and a number left in
    // squares_ would index past the end.
    for (std::size_t r = count; r < rows_.size(); ++r) {
        if (rows_[r].pixel) {
            Unfile(static_cast<int>(r));
        }
    }
    rows_.resize(count);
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
        rows_.resize(index + 1);
    }
    // Taken after the resize, which may move the rows.
    Row& entry = rows_[index];
    try {
        entry.point = ReadFitPoint(xText, yText);
    } catch (const Exception&) {
        entry.point.reset();
    }
    Place(row);
}

void PointMarks::SetCalibration(const std::optional<Calibration>& calibration, AxisKinds kinds) {
    if (calibration == calibration_ && kinds == kinds_) {
        return;
    }
    calibration_ = calibration;
    kinds_ = kinds;
    // Lists and pixels are emptied together, before any Place: a pixel left set would make Place
    // unfile a row from a square that is gone.
    squares_.clear();
    squares_.reserve(rows_.size());
    for (Row& row : rows_) {
        row.pixel.reset();
    }
    for (std::size_t r = 1; r < rows_.size(); ++r) {
        Place(static_cast<int>(r));
    }
}

void PointMarks::Place(int row) {
    Row& entry = rows_[static_cast<std::size_t>(row)];
    if (entry.pixel) {
        Unfile(row);
        entry.pixel.reset();
    }
    if (!entry.point || !calibration_) {
        return;
    }
    ViewPixel pixel;
    if (ValueToNearestPixel(*calibration_, kinds_, entry.point->x, entry.point->y, pixel.column,
                            pixel.row)) {
        entry.pixel = pixel;
        File(row);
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
    // One past the last row, added as std::size_t so that the default lastRow does not overflow.
    const std::size_t end =
        std::min(rows_.size(), static_cast<std::size_t>(std::max(lastRow, 0)) + 1);
    if (first >= end || box.left >= box.right || box.top >= box.bottom) {
        return pixels;
    }
    // The squares a mark reaching into the box can lie in.
    const std::int64_t left = (std::int64_t{box.left} - reach) >> kSquareShift;
    // The right edge is exclusive: left 100, right 110 and reach 5 span pixels 95 to 114, all in
    // square column 1.
    const std::int64_t right = (std::int64_t{box.right} - 1 + reach) >> kSquareShift;
    const std::int64_t top = (std::int64_t{box.top} - reach) >> kSquareShift;
    const std::int64_t bottom = (std::int64_t{box.bottom} - 1 + reach) >> kSquareShift;
    const auto squares = static_cast<std::size_t>((right - left + 1) * (bottom - top + 1));
    if (squares >= end - first || squares >= squares_.size()) {
        // Fewer rows (or filed squares) than squares to look up: every row is looked at.
        for (std::size_t r = first; r < end; ++r) {
            const std::optional<ViewPixel>& pixel = rows_[r].pixel;
            if (pixel && Reaches(*pixel, reach, box)) {
                pixels.push_back(*pixel);
            }
        }
        return pixels;
    }
    std::vector<int> found;
    for (std::int64_t c = left; c <= right; ++c) {
        for (std::int64_t r = top; r <= bottom; ++r) {
            const auto square = squares_.find(SquareOf(c, r));
            if (square == squares_.end()) {
                continue;
            }
            for (const int row : square->second) {
                const auto index = static_cast<std::size_t>(row);
                // A square can also hold rows outside the range and marks that stop short of the
                // box.
                if (index >= first && index < end && Reaches(*rows_[index].pixel, reach, box)) {
                    found.push_back(row);
                }
            }
        }
    }
    // Squares are visited by column and Unfile reorders their lists, so sorting restores the row
    // order the direct scan gives.
    std::sort(found.begin(), found.end());
    pixels.reserve(found.size());
    for (const int row : found) {
        pixels.push_back(*rows_[static_cast<std::size_t>(row)].pixel);
    }
    return pixels;
}

} // namespace zelmora
