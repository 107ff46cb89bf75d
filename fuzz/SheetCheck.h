#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A cell meant to be in a worksheet stream: a LABEL with its 8-bit text, or a NUMBER.
struct SheetCell {
    int row = 0;
    int column = 0;
    bool label = true;
    std::string text;
    double number = 0;
};

// The cell a copy must write for the 8-bit text at (row, column): a label for the header row, an
// x column (the even ones: x, y pairs stand side by side) and an empty text, otherwise the number TextToNumber reads from it in single precision
// (throws FloatOverflow beyond it, as the copy does).
SheetCell CopiedCell(int row, int column, const std::string& text);

// Walks a BIFF2 worksheet stream record by record and checks it against the cells written, in
// order: BOF, DIMENSIONS with the limits max row + 1 and max column + 1 of those cells (the given
// minimums when they are larger), one LABEL or NUMBER per cell with a consistent length, EOF
// ending exactly at the end of the bytes. A violation aborts through FuzzCheck.
void CheckSheet(const std::vector<std::uint8_t>& bytes, const std::vector<SheetCell>& cells,
                int minRowLimit = 0, int minColumnLimit = 0);
