#pragma once

#include "core/CellReader.h"

#include <string>
#include <vector>

namespace zelmora {

// One series of points as a table: its 8-bit name, its rows (the header row 0 included) and
// columns, and its cells.
struct SeriesCells {
    std::string name;
    int rowCount = 0;
    int colCount = 0;
    CellReader cells;
};

// A table read through one reader: rowCount rows (the header row included) of colCount columns.
struct CellTable {
    int rowCount = 0;
    int colCount = 0;
    CellReader cells;
};

// Every series side by side in one table: each series' columns in order, each under its name and
// its own header ("<name> x", "<name> y"); then the data rows, each series' cells as they stand,
// empty where a series has fewer rows than the longest. The series are read through their own
// readers, which must outlive the table.
CellTable SideBySide(std::vector<SeriesCells> series);

} // namespace zelmora
