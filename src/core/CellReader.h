#pragma once

#include <functional>
#include <string>

namespace zelmora {

// The 8-bit text of a table's cell (col, row); row 0 is the header row.
using CellReader = std::function<std::string(int col, int row)>;

} // namespace zelmora
