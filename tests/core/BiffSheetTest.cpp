#include "core/BiffSheet.h"

#include "support/WorkedExampleSheet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

using Table = std::vector<std::vector<std::string>>;

// The worksheet of a table given row by row, header first.
BiffTable SheetOf(const Table& rows) {
    return BiffTableOf(
        static_cast<int>(rows.size()), static_cast<int>(rows.front().size()),
        [&rows](int col, int row) {
            return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        });
}

// One row of numbers, as the fit's coefficients go to the clipboard.
Bytes VectorSheet(const std::vector<double>& values) {
    BiffSheet sheet;
    sheet.BeginSheet();
    for (double value : values) {
        sheet.WriteNumber(static_cast<float>(value));
    }
    sheet.NextRow();
    sheet.EndSheet();
    return sheet.Bytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const Bytes kBof = {0x09, 0x00, 0x04, 0x00, 0x07, 0x00, 0x10, 0x00};
const Bytes kEof = {0x0A, 0x00, 0x00, 0x00};

Bytes Dimensions(std::uint8_t rows, std::uint8_t columns) {
    return {0x00, 0x00, 0x08, 0x00, 0x00, 0x00, rows, 0x00, 0x00, 0x00, columns, 0x00};
}

Bytes Label(std::uint8_t row, std::uint8_t column, const std::string& text) {
    Bytes record = {
        0x04, 0x00, static_cast<std::uint8_t>(8 + text.size()), 0x00, row, 0x00, column, 0x00, 0x40,
        0x00, 0x00, static_cast<std::uint8_t>(text.size())};
    for (char byte : text) {
        record.push_back(static_cast<std::uint8_t>(byte));
    }
    return record;
}

Bytes Number(std::uint8_t row, std::uint8_t column, std::uint64_t doubleBits) {
    Bytes record = {0x03, 0x00, 0x0F, 0x00, row, 0x00, column, 0x00, 0x40, 0x00, 0x00};
    for (int i = 0; i < 8; ++i) {
        record.push_back(static_cast<std::uint8_t>(doubleBits >> (8 * i)));
    }
    return record;
}

TEST(BiffSheetTest, WorkedExampleByteForByte) {
    const BiffTable sheet = SheetOf({{"x", "y"}, {"2,5", "10"}});
    EXPECT_EQ(sheet.bytes.size(), 84u);
    EXPECT_EQ(sheet.bytes, WorkedExampleSheet());
    EXPECT_EQ(sheet.rowsLeftOut, 0);
}

TEST(BiffSheetTest, GridSheets) {
    struct Case {
        const char* name;
        Table rows;
        Bytes expected;
    };
    const Case cases[] = {
        {"fresh table: empty cells are empty labels",
         {{"x", "y"}, {"", ""}},
         Concat({kBof, Dimensions(2, 2), Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, ""),
                 Label(1, 1, ""), kEof})},
        {"x always a label, y numbers through single precision",
         {{"x", "y"}, {"3", "abc"}, {"0.1", "1,5"}, {"", "0.1"}},
         Concat({kBof, Dimensions(4, 2), Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, "3"),
                 Number(1, 1, 0), Label(2, 0, "0.1"),
                 Number(2, 1, std::bit_cast<std::uint64_t>(1.5)), Label(3, 0, ""),
                 Number(3, 1, 0x3FB99999A0000000), kEof})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SheetOf(c.rows).bytes, c.expected) << c.name;
    }
    EXPECT_EQ(SheetOf(cases[0].rows).bytes.size(), 74u);
    EXPECT_EQ(std::bit_cast<double>(std::uint64_t{0x3FB99999A0000000}), 0.10000000149011612);
}

TEST(BiffSheetTest, VectorSheets) {
    EXPECT_EQ(VectorSheet({1.5, -2}),
              Concat({kBof, Dimensions(1, 2), Number(0, 0, 0x3FF8000000000000),
                      Number(0, 1, 0xC000000000000000), kEof}));
    EXPECT_EQ(VectorSheet({}), Concat({kBof, Dimensions(1, 0), kEof}));
}

TEST(BiffSheetTest, LongLabelIsCutTo255Bytes) {
    BiffSheet sheet;
    sheet.BeginSheet();
    sheet.WriteLabel(std::string(300, 'a'));
    sheet.WriteLabel(std::string(255, 'b'));
    const Bytes& bytes = sheet.Bytes();
    ASSERT_EQ(bytes.size(), 20u + 2 * (12 + 255));
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 32),
              (Bytes{0x04, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(bytes[20 + 267 + 11], 0xFF);
    EXPECT_EQ(bytes[20 + 267 + 12], 'b');
}

TEST(BiffSheetTest, CountersTrackLargestRowAndColumn) {
    BiffSheet sheet;
    sheet.BeginSheet();
    sheet.WriteNumber(1);
    sheet.WriteNumber(2);
    sheet.WriteNumber(3);
    sheet.NextRow();
    sheet.WriteLabel("a");
    sheet.NextRow();
    EXPECT_EQ(sheet.Row(), 2);
    EXPECT_EQ(sheet.Column(), 0);
    EXPECT_EQ(sheet.MaxRow(), 2);
    EXPECT_EQ(sheet.MaxColumn(), 3);
    sheet.EndSheet();
    const Bytes& bytes = sheet.Bytes();
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 20), Dimensions(2, 3));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), kEof);
}

TEST(BiffSheetTest, RowsPastTheSixteenBitLimitAreLeftOutAndCounted) {
    const BiffTable sheet =
        BiffTableOf(BiffSheet::kMaxDataRows + 3, 2, [](int col, int row) -> std::string {
            if (row == 0) {
                return col == 0 ? "x" : "y";
            }
            // Past the limit a text that would stop the sheet is never read.
            return row > BiffSheet::kMaxDataRows ? "1e39" : "";
        });
    EXPECT_EQ(sheet.rowsLeftOut, 2);
    // DIMENSIONS: 32767 rows (0x7FFF), 2 columns; the header's two labels, two empty labels in
    // each of the 32766 data rows, EOF.
    EXPECT_EQ(Bytes(sheet.bytes.begin() + 8, sheet.bytes.begin() + 20),
              (Bytes{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x00, 0x02, 0x00}));
    EXPECT_EQ(sheet.bytes.size(), 20u + 2 * 13 + 32766u * 2 * 12 + 4);
}

} // namespace
} // namespace zelmora
