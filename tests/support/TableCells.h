#pragma once

#include "core/CellReader.h"

#include <cstddef>
#include <string>
#include <vector>

// A table of 8-bit texts given row by row, the header row first.
using TableTexts = std::vector<std::vector<std::string>>;

// The table's cells as the program's readers of a grid give them; the table must outlive it.
inline zelmora::CellReader CellsOf(const TableTexts& rows) {
    return [&rows](int col, int row) {
        return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    };
}
