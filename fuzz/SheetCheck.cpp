/*
 * Builds the cells a copied table should give and compares a worksheet stream with such cells.
 * CopiedCell makes one expected cell; CheckSheet walks the stream with a running offset, one
 * record per cell. A failed FuzzCheck aborts, so later reads rely on the bounds that earlier
 * checks have proved, and the order of the checks matters.
 */
#include "SheetCheck.h"

#include "FuzzCheck.h"
#include "core/CheckedMath.h"
#include "core/NumberText.h"

#include <algorithm>
#include <bit>
#include <cstring>

SheetCell CopiedCell(int row, int column, const std::string& text) {
    SheetCell cell{row, column, true, text, 0};
    // In row 2 the text 1.5 gives a number in column 3 but a label in column 2; the cell keeps the
    // text either way.
    if (row > 0 && column % 2 == 1 && !text.empty()) {
        cell.label = false;
        cell.number = zelmora::NarrowToSingle(zelmora::TextToNumber(text));
    }
    return cell;
}

namespace {

// Low byte first, so 0A 00 reads as 10; the caller must know that offset + 1 is inside the vector.
unsigned UInt16At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return bytes[offset] | static_cast<unsigned>(bytes[offset + 1]) << 8;
}

std::string Where(std::size_t offset) {
    return "at stream offset " + std::to_string(offset);
}

} // namespace

void CheckSheet(const std::vector<std::uint8_t>& bytes, const std::vector<SheetCell>& cells,
                int minRowLimit, int minColumnLimit) {
    static constexpr std::uint8_t kBof[8] = {0x09, 0x00, 0x04, 0x00, 0x07, 0x00, 0x10, 0x00};
    // The smallest stream has 24 bytes: 8 of BOF, 12 of DIMENSIONS and 4 of EOF. This keeps the
    // fixed offsets read below, up to 19, in bounds.
    FuzzCheck(bytes.size() >= 24 && std::memcmp(bytes.data(), kBof, sizeof kBof) == 0,
              "the stream starts with the fixed BOF");

    int rowLimit = minRowLimit;
    int columnLimit = minColumnLimit;
    for (const SheetCell& cell : cells) {
        rowLimit = std::max(rowLimit, cell.row + 1);
        columnLimit = std::max(columnLimit, cell.column + 1);
    }
    FuzzCheck(UInt16At(bytes, 8) == 0x0000 && UInt16At(bytes, 10) == 8 &&
                  UInt16At(bytes, 12) == 0 && UInt16At(bytes, 16) == 0,
              "DIMENSIONS follows BOF with length 8 and first row and column 0");
    FuzzCheck(UInt16At(bytes, 14) == static_cast<unsigned>(rowLimit) &&
                  UInt16At(bytes, 18) == static_cast<unsigned>(columnLimit),
              "DIMENSIONS holds the row and column limits of the cells", [&] {
                  return "rows " + std::to_string(UInt16At(bytes, 14)) + " expected " +
                         std::to_string(rowLimit) + ", columns " +
                         std::to_string(UInt16At(bytes, 18)) + " expected " +
                         std::to_string(columnLimit);
              });

    std::size_t offset = 20;
    for (const SheetCell& cell : cells) {
        // 12 bytes cover type, length, row, column, three attribute bytes and the byte at offset +
        // 11, which both kinds of record read.
        FuzzCheck(offset + 12 <= bytes.size(), "a cell record fits in the stream",
                  [&] { return Where(offset); });
        const unsigned type = UInt16At(bytes, offset);
        const unsigned length = UInt16At(bytes, offset + 2);
        FuzzCheck(offset + 4 + length <= bytes.size(), "a record's data fits in the stream",
                  [&] { return Where(offset); });
        FuzzCheck(UInt16At(bytes, offset + 4) == static_cast<unsigned>(cell.row) &&
                      UInt16At(bytes, offset + 6) == static_cast<unsigned>(cell.column),
                  "the cells arrive in the order written, at their row and column",
                  [&] { return Where(offset); });
        FuzzCheck(bytes[offset + 8] == 0x40 && bytes[offset + 9] == 0 && bytes[offset + 10] == 0,
                  "cell attributes 40 00 00", [&] { return Where(offset); });
        if (cell.label) {
            const std::size_t n = bytes[offset + 11];
            // With length tied to n, the fit check above also covers the text: abc has n = 3 and
            // length 11, so the record takes 15 bytes and its text ends with it.
            FuzzCheck(type == 0x0004 && length == 8 + n, "a LABEL's length byte matches its length",
                      [&] { return Where(offset); });
            const std::string expected = cell.text.substr(0, 255);
            FuzzCheck(n == expected.size() &&
                          std::memcmp(expected.data(), bytes.data() + offset + 12, n) == 0,
                      "a LABEL holds the first 255 bytes of its text", [&] {
                          return Where(offset) + ": " + std::to_string(n) + " bytes, expected " +
                                 Quoted(expected);
                      });
        } else {
            FuzzCheck(type == 0x0003 && length == 15, "a NUMBER is 15 data bytes",
                      [&] { return Where(offset); });
            // Gathered from the highest byte down. Comparing bits rather than doubles tells -0.0
            // from 0.0 and lets a NaN match itself.
            std::uint64_t bits = 0;
            for (int i = 7; i >= 0; --i) {
                bits = bits << 8 | bytes[offset + 11 + static_cast<std::size_t>(i)];
            }
            FuzzCheck(bits == std::bit_cast<std::uint64_t>(cell.number),
                      "a NUMBER holds its value as a little-endian double",
                      [&] { return Where(offset); });
        }
        offset += 4 + length;
    }
    // The size comparison comes first, so the two reads happen only when exactly four bytes are
    // left; an extra record fails here.
    FuzzCheck(offset + 4 == bytes.size() && UInt16At(bytes, offset) == 0x000A &&
                  UInt16At(bytes, offset + 2) == 0,
              "EOF follows the last cell and ends the stream exactly",
              [&] { return Where(offset) + " of " + std::to_string(bytes.size()); });
}
