/*
 * Turns text cells and lists of doubles into sheets of labels and single-precision numbers, and
 * checks the kind, text and number of the resulting cells. Position and content both decide the
 * kind: the first row and first column stay labels even when they look numeric, and so does an
 * empty cell elsewhere.
 */
#include "core/TableSheet.h"

#include "core/Exception.h"
#include "support/TableCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora {
namespace {

using Kind = SheetCell::Kind;

TEST(TableSheetTest, EachCellBecomesALabelOrASinglePrecisionNumber) {
    // 256 bytes, one more than a label keeps, so the final c is cut and the b stays.
    const std::string longText = std::string(254, 'a') + "bc";
    const std::vector<std::vector<std::string>> rows = {
        {"x", "y"}, {"3", "abc"}, {"0.1", "1,5"}, {"", "0.1"}, {longText, ""}, {"cut", "1e39"}};
    // With a limit of 4, the heading row and four more are kept and the sixth row is counted as
    // left out.
    const TableSheet sheet = TableSheetOf(static_cast<int>(rows.size()), 2, CellsOf(rows), 4);
    ASSERT_EQ(sheet.rows, 5);
    EXPECT_EQ(sheet.rowsLeftOut, 1);
    struct Expected {
        int col;
        int row;
        Kind kind;
        const char* text;
        float number;
    };
    // Text that is no number gives 0, and a decimal comma is accepted: 1,5 becomes 1.5.
    const Expected cells[] = {
        {0, 0, Kind::Label, "x", 0}, {1, 0, Kind::Label, "y", 0},    {0, 1, Kind::Label, "3", 0},
        {1, 1, Kind::Number, "", 0}, {0, 2, Kind::Label, "0.1", 0},  {1, 2, Kind::Number, "", 1.5f},
        {0, 3, Kind::Label, "", 0},  {1, 3, Kind::Number, "", 0.1f}, {1, 4, Kind::Label, "", 0},
    };
    for (const Expected& e : cells) {
        const SheetCell& cell = sheet.At(e.col, e.row);
        EXPECT_EQ(cell.kind, e.kind) << e.col << "," << e.row;
        EXPECT_EQ(cell.text, e.text) << e.col << "," << e.row;
        EXPECT_EQ(cell.number, e.number) << e.col << "," << e.row;
    }
    // A label keeps the first 255 bytes of its text, as a worksheet's LABEL does.
    EXPECT_EQ(sheet.At(0, 4).text, longText.substr(0, 255));
}

TEST(TableSheetTest, NumberRowHoldsTheValuesInSinglePrecision) {
    const TableSheet row = NumberRowOf({1.5, 0.1, -2});
    EXPECT_EQ(row.rows, 1);
    ASSERT_EQ(row.columns, 3);
    const float expected[] = {1.5f, 0.1f, -2.0f};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(row.At(c, 0).kind, Kind::Number) << c;
        EXPECT_EQ(row.At(c, 0).number, expected[c]) << c;
    }
    const TableSheet empty = NumberRowOf({});
    EXPECT_EQ(empty.rows, 1);
    EXPECT_EQ(empty.columns, 0);
    // 1e39 is finite as a double but above the largest float, about 3.4e38.
    EXPECT_THROW(NumberRowOf({1, 1e39}), FloatOverflow);
}

} // namespace
} // namespace zelmora
