#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The expected bytes of BIFF2 worksheet streams, written out record by record from the format
// rather than through BiffSheet, so that a test compares the writer with a reading of its own.
// Rows and columns count from 0; every cell carries the attributes 40 00 00.
namespace biff {

using Bytes = std::vector<std::uint8_t>;

// BOF of a worksheet, BIFF2.
const Bytes& Bof();
// DIMENSIONS from row and column 0 to the limits rows and columns (one past the last).
Bytes Dimensions(int rows, int columns);
// LABEL with the text's bytes as they stand (up to 255 of them).
Bytes Label(int row, int column, const std::string& text);
// NUMBER with the value as a little-endian double.
Bytes Number(int row, int column, double value);
const Bytes& Eof();
// BOF, DIMENSIONS with the given limits, the cells in order, EOF.
Bytes Sheet(int rows, int columns, const std::vector<Bytes>& cells);

} // namespace biff
