#pragma once

#include <string>
#include <vector>

// The expected text of Gnumeric's clipboard cell-range documents, written out from the format
// rather than through the writer. Rows and columns count from 0.
namespace gnumeric {

// A text cell; the text as it stands in the document (UTF-8, markup escaped).
std::string Text(int row, int column, const std::string& xml);
// A number cell holding the value with these digits.
std::string Number(int row, int column, const std::string& digits);
// The whole document of a range of columns by rows cells from A1 holding the cells in order.
std::string Range(int columns, int rows, const std::vector<std::string>& cells);

} // namespace gnumeric
