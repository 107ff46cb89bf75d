#pragma once

#include "core/TableSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

// A BIFF2 worksheet built in memory: BOF, DIMENSIONS, the cell records in the order written, EOF.
// All record fields are little-endian whatever the host. The counters are the sheet's signed
// 16-bit row and column fields; the caller keeps them below 32768.
class BiffSheet {
public:
    // The row counter and the DIMENSIONS row limit are signed 16-bit, and a table's header takes
    // row 0: this many data rows of a table fit below it.
    static constexpr int kMaxDataRows = 32766;

    // BOF and a DIMENSIONS record whose limits EndSheet fills in.
    void BeginSheet();
    // A LABEL at (row, column) holding at most the first 255 bytes of the 8-bit text.
    void WriteLabel(const std::string& text);
    // A NUMBER at (row, column) holding the single-precision value widened to a double.
    void WriteNumber(float value);
    void NextColumn();
    void NextRow();
    // Appends EOF, then writes maxRow and maxColumn into DIMENSIONS.
    void EndSheet();

    // BeginSheet, then the cells a row at a time (a LABEL or NUMBER each, every row ended with
    // NextRow); EndSheet is the caller's.
    void WriteTable(const TableSheet& table);

    const std::vector<std::uint8_t>& Bytes() const { return stream; }
    std::int16_t Row() const { return row; }
    std::int16_t Column() const { return column; }
    std::int16_t MaxRow() const { return maxRow; }
    std::int16_t MaxColumn() const { return maxColumn; }

private:
    void Seek(std::size_t offset) { position = offset; }
    void Write(const std::uint8_t* bytes, std::size_t count);
    void WriteUInt8(std::uint8_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteCellHeader(std::uint16_t recordType, std::uint16_t dataLength);

    // The memory stream: writing at the position overwrites, and past the end extends.
    std::vector<std::uint8_t> stream;
    std::size_t position = 0;
    std::int16_t row = 0;
    std::int16_t column = 0;
    std::int16_t maxRow = 0;
    std::int16_t maxColumn = 0;
};

} // namespace zelmora
