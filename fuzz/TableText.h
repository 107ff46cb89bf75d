#pragma once

#include <string>
#include <vector>

// A point table typed as text: rows separated by '\n', cells by '\t', the first row the header.
// The table is as wide as its widest row (at most 16 columns, so that a short input cannot make
// millions of empty cells; further tabs stay in the last cell's text) and at most 32767 rows high
// (the sheet's counters are signed 16-bit).
std::vector<std::vector<std::string>> TableOf(const std::string& text);
