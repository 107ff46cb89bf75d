/*
 * Checks worksheets byte for byte against records put together by the support helpers. Tables go
 * from cell texts through TableSheetOf into WriteTable, which needs no BeginSheet before it here.
 * The other tests drive the writer by hand: BeginSheet, then the cells, NextRow after each row,
 * and EndSheet for the closing record.
 */
#include "core/BiffSheet.h"

#include "support/BiffRecords.h"
#include "support/TableCells.h"
#include "support/WorkedExampleSheet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {
namespace {

using biff::Bytes;
using biff::Label;
using biff::Number;
using biff::Sheet;

// A table's whole worksheet, BOF to EOF, written from its cells as a copy writes it, and how many
// of its data rows did not fit.
struct BiffTable {
    Bytes bytes;
    int rowsLeftOut = 0;
};
BiffTable BiffTableOf(int rowCount, int colCount, const CellReader& cell8bit) {
    // The row limit is applied here, before anything is written, so the count of rows left out
    // comes from the cells and not from the writer.
    const TableSheet cells = TableSheetOf(rowCount, colCount, cell8bit, BiffSheet::kMaxDataRows);
    BiffSheet sheet;
    sheet.WriteTable(cells);
    sheet.EndSheet();
    return {sheet.Bytes(), cells.rowsLeftOut};
}

// The worksheet of a table given row by row, header first.
BiffTable SheetOf(const TableTexts& rows) {
    // The table needs at least its header row, whose length gives the column count for all rows.
    return BiffTableOf(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()),
                       CellsOf(rows));
}

// One row of numbers, as the fit's coefficients go to the clipboard.
Bytes VectorSheet(const std::vector<double>& values) {
    BiffSheet sheet;
    sheet.BeginSheet();
    for (double value : values) {
        sheet.WriteNumber(static_cast<float>(value));
    }
    // Closing the row even when there were no values is what makes an empty vector a sheet of one
    // row and no columns.
    sheet.NextRow();
    sheet.EndSheet();
    return sheet.Bytes();
}

TEST(BiffSheetTest, WorkedExampleByteForByte) {
    const BiffTable sheet = SheetOf({{"x", "y"}, {"2,5", "10"}});
    // 20 bytes of BOF and DIMENSIONS, 13 for each header label, 15 for the label \"2,5\", 19 for
    // the number 10 and 4 for EOF make 84.
    EXPECT_EQ(sheet.bytes.size(), 84u);
    EXPECT_EQ(sheet.bytes, WorkedExampleSheet());
    EXPECT_EQ(sheet.rowsLeftOut, 0);
}

TEST(BiffSheetTest, GridSheets) {
    struct Case {
        const char* name;
        TableTexts rows;
        Bytes expected;
    };
    // The column decides the record: an x of 3 stays a label, while in y the text abc becomes the
    // number 0 and 1,5 becomes 1.5. An empty y is a label and not a zero.
    const Case cases[] = {
        {"fresh table: empty cells are empty labels",
         {{"x", "y"}, {"", ""}},
         Sheet(2, 2, {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, ""), Label(1, 1, "")})},
        {"x always a label, y numbers through single precision",
         {{"x", "y"}, {"3", "abc"}, {"0.1", "1,5"}, {"", "0.1"}},
         Sheet(4, 2,
               {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, "3"), Number(1, 1, 0),
                Label(2, 0, "0.1"), Number(2, 1, 1.5), Label(3, 0, ""),
                Number(3, 1, std::bit_cast<double>(std::uint64_t{0x3FB99999A0000000}))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SheetOf(c.rows).bytes, c.expected);
    }
    // 20 bytes up front, two labels of 13, two empty ones of 12 and 4 for EOF.
    EXPECT_EQ(SheetOf(cases[0].rows).bytes.size(), 74u);
    // Confirms that the bit pattern used above is 0.1 rounded to single precision and then
    // widened, which differs from the double 0.1.
    EXPECT_EQ(std::bit_cast<double>(std::uint64_t{0x3FB99999A0000000}), 0.10000000149011612);
}

TEST(BiffSheetTest, VectorSheets) {
    EXPECT_EQ(VectorSheet({1.5, -2}), Sheet(1, 2, {Number(0, 0, 1.5), Number(0, 1, -2)}));
    EXPECT_EQ(VectorSheet({}), Sheet(1, 0, {}));
}

TEST(BiffSheetTest, LongLabelIsCutTo255Bytes) {
    BiffSheet sheet;
    sheet.BeginSheet();
    sheet.WriteLabel(std::string(300, 'a'));
    sheet.WriteLabel(std::string(255, 'b'));
    const Bytes& bytes = sheet.Bytes();
    // EndSheet has not been called, so there is no EOF to count: just the first 20 bytes and two
    // labels, each 12 bytes plus 255 of text.
    ASSERT_EQ(bytes.size(), 20u + 2 * (12 + 255));
    // The record length 0x0107 is 263, the 267 bytes of the label less the 4 of its own header.
    // The last byte, 0xFF, is the text length after the cut from 300.
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 32),
              (Bytes{0x04, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0xFF}));
    // The second label starts 267 bytes after the first. Its length byte is at offset 11 and its
    // text at 12, so a text of exactly 255 bytes fits whole.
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
    // Two finished rows put the writer at row 2, column 0. The column maximum stays at the 3 of
    // the first row, although the second had one cell.
    EXPECT_EQ(sheet.Row(), 2);
    EXPECT_EQ(sheet.Column(), 0);
    EXPECT_EQ(sheet.MaxRow(), 2);
    EXPECT_EQ(sheet.MaxColumn(), 3);
    sheet.EndSheet();
    const Bytes& bytes = sheet.Bytes();
    // DIMENSIONS stands ahead of the cells but must hold the counts reached at the end, so it is
    // read after EndSheet.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 20), biff::Dimensions(2, 3));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), biff::Eof());
}

TEST(BiffSheetTest, RowsPastTheSixteenBitLimitAreLeftOutAndCounted) {
    // The row count includes the header, so three rows more than the data limit are two data rows
    // too many.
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
