#pragma once

#include "core/CellReader.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zelmora {

// What a cell of the point table becomes in a worksheet: a text cell (a label, empty for an
// empty cell) or a number cell. Every worksheet writer of the table writes these.
struct SheetCell {
    // A label holds at most this many bytes: the most a BIFF2 LABEL's length byte counts. Every
    // writer keeps to it, so that each clipboard target carries the same texts.
    static constexpr std::size_t kMaxLabelBytes = 255;

    enum class Kind { Label, Number };
    Kind kind = Kind::Label;
    std::string text; // a label's 8-bit text
    float number = 0; // a number's value
};

// Cells of a worksheet from its top-left cell: `rows` rows of `columns` cells.
struct TableSheet {
    int columns = 0;
    int rows = 0;
    // Row by row, `columns` cells to a row.
    std::vector<SheetCell> cells;
    // Data rows of the table past the writer's limit, not in cells.
    int rowsLeftOut = 0;

    const SheetCell& At(int col, int row) const {
        return cells[static_cast<std::size_t>(row * columns + col)];
    }
};

// The cells of a table of rowCount rows (the header row included) and colCount columns, read with
// cell8bit, for at most maxDataRows data rows. The columns are x, y pairs side by side (one pair
// for a point table). The header row and the x columns (the even ones) become labels as they
// stand (up to kMaxLabelBytes), so that the x values arrive as the table shows them; a y cell
// becomes an empty label when its text is empty, else the number TextToNumber reads from it,
// narrowed to single precision. Throws FloatOverflow for a number beyond single precision. Rows
// past the limit are not read.
TableSheet TableSheetOf(int rowCount, int colCount, const CellReader& cell8bit, int maxDataRows);

// One row of number cells, the values in order narrowed to single precision (FloatOverflow for
// one beyond it). An empty vector gives one row of no cells.
TableSheet NumberRowOf(const std::vector<double>& values);

} // namespace zelmora
