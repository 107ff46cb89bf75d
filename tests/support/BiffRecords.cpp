/*
 * Builds the expected bytes of a BIFF2 sheet in plain vectors. Each record starts with its type
 * and the length of the body after that 4-byte header, both 16 bits with the low byte first. Cell
 * records share one helper for the part before their value, and Sheet joins finished records
 * without checking the cells against the limits.
 */
#include "support/BiffRecords.h"

#include <bit>

namespace biff {

namespace {

// Low byte first: 300 (0x012C) becomes 2C 01. Bits above the sixteenth are dropped.
void Put16(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The record header and the cell's row, column and attributes.
Bytes CellStart(int type, int length, int row, int column) {
    Bytes bytes;
    Put16(bytes, type);
    Put16(bytes, length);
    Put16(bytes, row);
    Put16(bytes, column);
    bytes.insert(bytes.end(), {0x40, 0x00, 0x00});
    return bytes;
}

} // namespace

const Bytes& Bof() {
    static const Bytes bytes = {0x09, 0x00, 0x04, 0x00, 0x07, 0x00, 0x10, 0x00};
    return bytes;
}

Bytes Dimensions(int rows, int columns) {
    Bytes bytes = {0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
    Put16(bytes, rows);
    Put16(bytes, 0);
    Put16(bytes, columns);
    return bytes;
}

Bytes Label(int row, int column, const std::string& text) {
    const int size = static_cast<int>(text.size());
    // The body is 7 bytes of position and attributes, one count byte and the text, so "abc" gives
    // 11.
    Bytes bytes = CellStart(0x0004, 8 + size, row, column);
    bytes.push_back(static_cast<std::uint8_t>(size));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes Number(int row, int column, double value) {
    Bytes bytes = CellStart(0x0003, 15, row, column);
    // Shifting the bits out gives the same order on any host: 1.0 becomes six 00 bytes, then F0
    // 3F.
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) {
        bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    }
    return bytes;
}

const Bytes& Eof() {
    static const Bytes bytes = {0x0A, 0x00, 0x00, 0x00};
    return bytes;
}

Bytes Sheet(int rows, int columns, const std::vector<Bytes>& cells) {
    Bytes bytes = Bof();
    const Bytes limits = Dimensions(rows, columns);
    bytes.insert(bytes.end(), limits.begin(), limits.end());
    for (const Bytes& cell : cells) {
        bytes.insert(bytes.end(), cell.begin(), cell.end());
    }
    bytes.insert(bytes.end(), Eof().begin(), Eof().end());
    return bytes;
}

} // namespace biff
