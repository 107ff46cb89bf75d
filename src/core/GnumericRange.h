#pragma once

#include "core/TableSheet.h"

#include <string>

namespace zelmora {

// The cells as the clipboard document of a range of cells that Gnumeric reads before any other
// clipboard target (UTF-8 XML). The range starts at its top-left cell and is `rows` by `columns`
// cells; a label arrives as a text cell, its 8-bit text read in codePage, a number as a number
// cell holding the single-precision value widened to a double, digit for digit; an empty label
// is left out, so that its cell arrives empty. A character that XML cannot carry (a control
// character other than tab, line feed and carriage return) becomes '?'.
std::string GnumericRangeOf(const TableSheet& sheet, int codePage);

} // namespace zelmora
