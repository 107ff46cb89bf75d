/*
 * Feeds small x columns to RowsByX through a cell-reading lambda and compares the row numbers it
 * returns with the expected order.
 */
#include "core/RowOrder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmora {
namespace {

TEST(RowOrder, SortsByTheNumberXReadsAsThenRejectedThenFreeRows) {
    struct Row {
        const char* name;
        std::vector<std::string> xs; // the x texts of data rows 1, 2, ...
        // Row numbers, not texts: "10", "9", "-2", "0,5" gives 3, 4, 2, 1, since row 3 holds the
        // smallest value.
        std::vector<int> order;
    };
    const Row rows[] = {
        {"sorted already", {"1", "2", "3"}, {1, 2, 3}},
        {"by value, not by text", {"10", "9", "-2", "0,5"}, {3, 4, 2, 1}},
        {"equal x keep their order", {"2", "1", "2,0", "1"}, {2, 4, 1, 3}},
        {"a comma or a point", {"1,5", "1.25", "+1"}, {3, 2, 1}},
        {"rejected texts after the numbers", {"abc", "3", "x1", "1"}, {4, 2, 1, 3}},
        {"free rows last", {"", "5", "", "4"}, {4, 2, 1, 3}},
        {"a prefix is read as atof reads it", {"7px", "6"}, {2, 1}},
        {"one empty row", {""}, {1}},
        {"no data rows", {}, {}},
    };
    for (const Row& row : rows) {
        const auto cells = [&](int col, int r) {
            EXPECT_EQ(col, 0) << row.name;
            // Data rows count from 1 but xs from 0, so row 0 must not be asked for.
            return row.xs[std::size_t(r - 1)];
        };
        // The row count includes row 0, so a case without data rows passes 1.
        EXPECT_EQ(RowsByX(int(row.xs.size()) + 1, cells), row.order) << row.name;
    }
}

} // namespace
} // namespace zelmora
