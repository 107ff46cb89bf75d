#include "core/BiffSheet.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <locale.h>

namespace zelmora {

namespace {

constexpr std::uint16_t kRecordDimensions = 0x0000;
constexpr std::uint16_t kRecordNumber = 0x0003;
constexpr std::uint16_t kRecordLabel = 0x0004;
constexpr std::uint16_t kRecordBof = 0x0009;
constexpr std::uint16_t kRecordEof = 0x000A;

constexpr std::size_t kRowLimitOffset = 14;
constexpr std::size_t kColumnLimitOffset = 18;
constexpr std::size_t kMaxLabelBytes = 255;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest prefix of the form [+-] digits [. digits] [(e|E) [+-] digits] with at
// least one mantissa digit; 0 when there is none. Hexadecimal, "inf" and "nan" are not numbers.
std::size_t DecimalPrefixLength(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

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
    const std::size_t length = std::min(text.size(), kMaxLabelBytes);
    WriteCellHeader(kRecordLabel, static_cast<std::uint16_t>(8 + length));
    WriteUInt8(static_cast<std::uint8_t>(length));
    Write(reinterpret_cast<const std::uint8_t*>(text.data()), length);
    NextColumn();
}

void BiffSheet::WriteNumber(float value) {
    WriteCellHeader(kRecordNumber, 15);
    auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(value));
    std::uint8_t bytes[8];
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    Write(bytes, sizeof bytes);
    NextColumn();
}

void BiffSheet::NextColumn() {
    column = static_cast<std::int16_t>(column + 1);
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
    Seek(kRowLimitOffset);
    WriteUInt16(static_cast<std::uint16_t>(maxRow));
    Seek(kColumnLimitOffset);
    WriteUInt16(static_cast<std::uint16_t>(maxColumn));
}

double BiffSheet::TextToNumber(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    if (!text.empty()) {
        const char first = text.front();
        if (first != '.' && first != '+' && first != '-' && !IsDigit(first)) {
            return 0;
        }
    }
    const std::string prefix = text.substr(0, DecimalPrefixLength(text));
    if (prefix.empty()) {
        return 0;
    }
    return strtod_l(prefix.c_str(), nullptr, CLocale());
}

} // namespace zelmora
