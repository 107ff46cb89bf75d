/*
 * Serialises a table into a BIFF2 worksheet held in a byte vector. Records pass through the
 * little-endian writers to Write, which puts bytes at one shared position, and cell headers take
 * their place from the row and column counters. The final extent is known only at the end, so
 * BeginSheet leaves zeros in DIMENSIONS and EndSheet seeks back to fill them in. BeginSheet must
 * therefore come first, on an empty stream, and EndSheet last.
 */
#include "core/BiffSheet.h"

#include <algorithm>
#include <bit>

namespace zelmora {

namespace {

constexpr std::uint16_t kRecordDimensions = 0x0000;
constexpr std::uint16_t kRecordNumber = 0x0003;
constexpr std::uint16_t kRecordLabel = 0x0004;
constexpr std::uint16_t kRecordBof = 0x0009;
constexpr std::uint16_t kRecordEof = 0x000A;

// Offsets from the start of the stream: BOF takes 8 bytes and the DIMENSIONS header 4, so the four
// fields lie at 12, 14, 16 and 18.
constexpr std::size_t kRowLimitOffset = 14;
constexpr std::size_t kColumnLimitOffset = 18;

} // namespace

void BiffSheet::Write(const std::uint8_t* bytes, std::size_t count) {
    if (stream.size() < position + count) {
        stream.resize(position + count);
    }
    std::copy(bytes, bytes + count, stream.begin() + static_cast<std::ptrdiff_t>(position));
    position += count;
}

void BiffSheet::WriteUInt8(std::uint8_t value) {
    Write(&value, 1);
}

void BiffSheet::WriteUInt16(std::uint16_t value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF),
                                   static_cast<std::uint8_t>(value >> 8)};
    Write(bytes, sizeof bytes);
}

// Record type, data length, the cell position and the attributes: locked, format and font 0.
void BiffSheet::WriteCellHeader(std::uint16_t recordType, std::uint16_t dataLength) {
    static constexpr std::uint8_t kAttributes[3] = {0x40, 0x00, 0x00};
    WriteUInt16(recordType);
    WriteUInt16(dataLength);
    WriteUInt16(static_cast<std::uint16_t>(row));
    WriteUInt16(static_cast<std::uint16_t>(column));
    Write(kAttributes, sizeof kAttributes);
}

void BiffSheet::BeginSheet() {
    WriteUInt16(kRecordBof);
    WriteUInt16(4);
    WriteUInt16(0x0007); // version field
    WriteUInt16(0x0010); // worksheet
    WriteUInt16(kRecordDimensions);
    WriteUInt16(8);
    for (int field = 0; field < 4; ++field) {
        WriteUInt16(0);
    }
}

void BiffSheet::WriteLabel(const std::string& text) {
    const std::size_t length = std::min(text.size(), SheetCell::kMaxLabelBytes);
    // 8 counts the row and column (4), the attributes (3) and the length byte (1); a text of 3
    // bytes gives 11.
    WriteCellHeader(kRecordLabel, static_cast<std::uint16_t>(8 + length));
    WriteUInt8(static_cast<std::uint8_t>(length));
    Write(reinterpret_cast<const std::uint8_t*>(text.data()), length);
    NextColumn();
}

void BiffSheet::WriteNumber(float value) {
    WriteCellHeader(kRecordNumber, 15);
    auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(value));
    std::uint8_t bytes[8];
    // Taking the low byte first fixes the order on any host: 1.0 becomes six zero bytes, then F0
    // 3F.
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    Write(bytes, sizeof bytes);
    NextColumn();
}

void BiffSheet::NextColumn() {
    column = static_cast<std::int16_t>(column + 1);
    // The counter already stands one past the cell just written, so the maximum is an exclusive
    // limit: cells in columns 0 to 2 give 3.
    if (maxColumn < column) {
        maxColumn = column;
    }
}

void BiffSheet::NextRow() {
    row = static_cast<std::int16_t>(row + 1);
    if (maxRow < row) {
        maxRow = row;
    }
    column = 0;
}

void BiffSheet::EndSheet() {
    WriteUInt16(kRecordEof);
    WriteUInt16(0);
    // The seeks leave the position at 20, where the first cell record starts, so a later write
    // would overwrite cells.
    Seek(kRowLimitOffset);
    WriteUInt16(static_cast<std::uint16_t>(maxRow));
    Seek(kColumnLimitOffset);
    WriteUInt16(static_cast<std::uint16_t>(maxColumn));
}

void BiffSheet::WriteTable(const TableSheet& table) {
    BeginSheet();
    for (int r = 0; r < table.rows; ++r) {
        for (int c = 0; c < table.columns; ++c) {
            const SheetCell& cell = table.At(c, r);
            if (cell.kind == SheetCell::Kind::Number) {
                WriteNumber(cell.number);
            } else {
                WriteLabel(cell.text);
            }
        }
        NextRow();
    }
}

} // namespace zelmora
