#pragma once

#include "core/CellReader.h"

#include <string>

namespace zelmora {

// The point table as a CSV file's bytes: one line per row (the header row included), the cells
// of a row joined by ';', CR LF after every line, the last one too. Cells are the 8-bit texts
// that `cell8bit(column, row)` gives, written as they stand: no quoting, no byte-order mark.
std::string CsvBytes(int rowCount, int colCount, const CellReader& cell8bit);

} // namespace zelmora
