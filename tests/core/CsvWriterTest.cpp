/*
 * Compares the CSV bytes of two-column tables exactly: a semicolon between cells, CR LF after each
 * row including the last, and cell texts written as they are. One helper turns lists of rows into
 * the cells the writer takes. Small tables are compared whole, while a long one is cut back into
 * lines to check their number and order.
 */
#include "core/CsvWriter.h"

#include "support/TableCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora {
namespace {

// A two-column table given row by row, the header row first.
std::string Csv(const std::vector<std::vector<std::string>>& rows) {
    return CsvBytes(static_cast<int>(rows.size()), 2, CellsOf(rows));
}

TEST(CsvWriterTest, BytesOfSmallTables) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        std::string expected;
    };
    // Nothing is quoted or escaped: the cell 1;2 gives its line a second semicolon, and the byte
    // E9 goes out as that single byte, not as UTF-8.
    const Case cases[] = {
        {"fresh table", {{"x", "y"}, {"", ""}}, "\x78\x3B\x79\x0D\x0A\x3B\x0D\x0A"},
        {"two data rows",
         {{"x", "y"}, {"2,5", "10"}, {"3", "4,75"}},
         "x;y\r\n2,5;10\r\n3;4,75\r\n"},
        {"empty x", {{"x", "y"}, {"", "7"}}, "x;y\r\n;7\r\n"},
        {"texts as they stand",
         {{"x", "y"}, {"1;2", " a\"b "}, {"\xE9", ""}},
         "x;y\r\n1;2; a\"b \r\n\xE9;\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Csv(c.rows), c.expected) << c.name;
    }
}

TEST(CsvWriterTest, EveryRowIsOneLineInOrder) {
    std::vector<std::vector<std::string>> rows{{"x", "y"}};
    for (int i = 1; i <= 500; ++i) {
        rows.push_back({std::to_string(i), std::to_string(2 * i)});
    }
    const std::string bytes = Csv(rows);

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "nothing after the last CR LF";
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines.front(), "x;y");
    EXPECT_EQ(lines[1], "1;2");
    EXPECT_EQ(lines.back(), "500;1000");
}

} // namespace
} // namespace zelmora
