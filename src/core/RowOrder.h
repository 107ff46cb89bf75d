#pragma once

#include "core/CellReader.h"

#include <vector>

namespace zelmora {

// The data rows 1 .. rowCount - 1 of a point table in the order a sort by x puts them: first the
// rows whose x text (column 0) reads as a number (ParseNumber), by that number, rows of equal x in
// the order they had; then the rows whose x text is rejected; then the free rows (an empty x),
// each group in the order it had. Element i is the row that goes to data row i + 1.
std::vector<int> RowsByX(int rowCount, const CellReader& cell8bit);

} // namespace zelmora
