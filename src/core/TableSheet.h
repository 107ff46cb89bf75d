#pragma once

#include "core/CellReader.h"

#include <string>
#include <vector>

namespace zelmora {

// What a cell of the point table becomes in a worksheet: a text cell (a label, empty for an
// empty cell) or a number cell. Every worksheet writer of the table writes these.
struct SheetCell {
    enum class Kind { Label, Number };
    Kind kind = Kind::Label;
    std::string text; // a label's 8-bit text
    float number = 0; // a number's value
};

// The point table as worksheet cells: the header row, then the data rows that fit.
struct TableSheet {
    int columns = 0;
    // Row by row, `columns` cells to a row, the header row first.
    std::vector<SheetCell> cells;
    // Data rows past the writer's limit, not in cells.
    int rowsLeftOut = 0;

    int Rows() const { return columns > 0 ? static_cast<int>(cells.size()) / columns : 0; }
    const SheetCell& At(int col, int row) const {
        return cells[static_cast<std::size_t>(row * columns + col)];
    }
};

// The cells of a table of rowCount rows (the header row included) and colCount columns, read with
// cell8bit, for at most maxDataRows data rows. The header row and column 0 become labels as they
// stand, so that the x values arrive as the table shows them; another data cell becomes an empty
// label when its text is empty, else the number TextToNumber reads from it, narrowed to single
// precision. Throws FloatOverflow for a number beyond single precision. Rows past the limit are
// not read.
TableSheet TableSheetOf(int rowCount, int colCount, const CellReader& cell8bit, int maxDataRows);

} // namespace zelmora
