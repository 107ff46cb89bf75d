/*
 * Checks the XML clipboard document built from a table or from a bare row of numbers. One small
 * document is spelled out in full to fix the exact markup; the other cases build their expected
 * text with the Range, Text and Number helpers. Tables pass through a sheet first, as 8-bit texts
 * whose code page is given only when the document is made.
 */
#include "core/GnumericRange.h"

#include "core/BiffSheet.h"
#include "support/GnumericRanges.h"
#include "support/TableCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora {
namespace {

using gnumeric::Number;
using gnumeric::Range;
using gnumeric::Text;

// The document of a table given row by row (8-bit texts), header first.
std::string DocumentOf(const TableTexts& rows, int codePage) {
    // The column count is taken from the header row, so the table needs at least one row.
    const TableSheet sheet =
        TableSheetOf(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()),
                     CellsOf(rows), BiffSheet::kMaxDataRows);
    return GnumericRangeOf(sheet, codePage);
}

TEST(GnumericRangeTest, WorkedExampleByteForByte) {
    // The x value 2,5 keeps its comma and the ValueType of the header texts, while the y value 10
    // gets a different ValueType.
    EXPECT_EQ(DocumentOf({{"x", "y"}, {"2,5", "10"}}, 1250),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<gnm:ClipboardRange xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\" Cols=\"2\" "
              "Rows=\"2\" BaseCol=\"0\" BaseRow=\"0\">\n"
              "<gnm:Cells>\n"
              "<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"60\">x</gnm:Cell>\n"
              "<gnm:Cell Row=\"0\" Col=\"1\" ValueType=\"60\">y</gnm:Cell>\n"
              "<gnm:Cell Row=\"1\" Col=\"0\" ValueType=\"60\">2,5</gnm:Cell>\n"
              "<gnm:Cell Row=\"1\" Col=\"1\" ValueType=\"40\">10</gnm:Cell>\n"
              "</gnm:Cells>\n"
              "</gnm:ClipboardRange>\n");
}

TEST(GnumericRangeTest, CellsKeepTheirMeaning) {
    struct Case {
        const char* name;
        TableTexts rows;
        int codePage;
        std::string expected;
    };
    // Range takes columns before rows. Left-out cells do not shift the others: with x empty in row
    // 3, its y stays at column 1. In y, abc becomes 0, and 0.1 shows the digits of the nearest
    // single. A carriage return is written as a character reference because XML parsers turn a
    // literal one into a line feed. The literal after \x01 is split because b would otherwise be
    // read as another hex digit.
    const Case cases[] = {
        {"fresh table: the empty cells are left out",
         {{"x", "y"}, {"", ""}},
         1250,
         Range(2, 2, {Text(0, 0, "x"), Text(0, 1, "y")})},
        {"x always text, y numbers through single precision, empty y left out",
         {{"x", "y"}, {"3", "abc"}, {"0.1", "1,5"}, {"", "0.1"}, {"4", ""}},
         1250,
         Range(2, 5,
               {Text(0, 0, "x"), Text(0, 1, "y"), Text(1, 0, "3"), Number(1, 1, "0"),
                Text(2, 0, "0.1"), Number(2, 1, "1.5"), Number(3, 1, "0.10000000149011612"),
                Text(4, 0, "4")})},
        {"numbers digit for digit, from the smallest to the largest single",
         {{"x", "y"}, {"a", "1e-45"}, {"b", "-0"}, {"c", "3,4028234e38"}},
         1252,
         Range(2, 4,
               {Text(0, 0, "x"), Text(0, 1, "y"), Text(1, 0, "a"),
                Number(1, 1, "1.401298464324817e-45"), Text(2, 0, "b"), Number(2, 1, "-0"),
                Text(3, 0, "c"), Number(3, 1, "3.4028234663852886e+38")})},
        {"texts read in the code page",
         {{"x", "y"}, {"h\xF5", "1"}},
         1250,
         Range(2, 2, {Text(0, 0, "x"), Text(0, 1, "y"), Text(1, 0, "hő"), Number(1, 1, "1")})},
        {"a double-byte code page",
         {{"\x93\xFA", "y"}},
         932,
         Range(2, 1, {Text(0, 0, "日"), Text(0, 1, "y")})},
        {"markup escaped, a formula stays text, controls that XML cannot carry become '?'",
         {{"a<b&c>d", "=1+1"},
          {"a\x01"
           "b\r\n\tc",
           ""}},
         1252,
         Range(2, 2,
               {Text(0, 0, "a&lt;b&amp;c&gt;d"), Text(0, 1, "=1+1"), Text(1, 0, "a?b&#13;\n\tc")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentOf(c.rows, c.codePage), c.expected);
    }
}

TEST(GnumericRangeTest, NumberRows) {
    // A number row has no header, so its values start at row 0. Without values the document still
    // states one row, with zero columns and no cells.
    EXPECT_EQ(GnumericRangeOf(NumberRowOf({1.5, -2}), 1252),
              Range(2, 1, {Number(0, 0, "1.5"), Number(0, 1, "-2")}));
    EXPECT_EQ(GnumericRangeOf(NumberRowOf({}), 1252), Range(0, 1, {}));
}

} // namespace
} // namespace zelmora
