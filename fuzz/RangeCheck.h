#pragma once

#include "SheetCheck.h"

#include <string>
#include <vector>

// Reads a Gnumeric cell-range document and checks it against the cells written (8-bit texts in
// codePage), in order: the declaration and the range of columns by rows from A1, then one Cell
// element for each number and each label that is not empty, at its row and column. A text must
// be well-formed character data (valid UTF-8, markup only as references, no control character
// that XML cannot carry) that reads back in the code page as the label's first 255 bytes, each
// such control character a '?'; a number must read back as exactly its double. The document ends
// right after the range. A violation aborts through FuzzCheck.
void CheckRange(const std::string& document, const std::vector<SheetCell>& cells, int columns,
                int rows, int codePage);
