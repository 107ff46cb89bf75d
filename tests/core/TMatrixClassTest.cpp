/*
 * Inverts small matrices whose inverses can be worked out by hand, and checks the steps the
 * elimination is built from. Invert works in place: it returns whether an inverse exists, and on
 * success GetElement on the same object reads the inverse. FindPivot picks the row for a column,
 * and SwapRows, ScaleRow and SubtractRowMultiple are checked by themselves. A singular matrix is
 * reported by the return value, an overflow by an exception.
 */
#include "core/TMatrixClass.h"

#include "core/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zelmora {
namespace {

using Rows = std::vector<std::vector<double>>;

// Each inner vector is one matrix row, so the matrix must be at least as large as the table;
// elements the table doesn't list keep their value.
void Fill(TMatrixClass& matrix, const Rows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            matrix.SetElement(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        }
    }
}

TEST(TMatrixClassTest, Invert) {
    struct Case {
        const char* name;
        Rows matrix;
        int firstPivot;
        bool invertible;
        // The largest elements here are 1, where one ulp is about 2.2e-16, hence the tolerance of
        // 4.5e-16 below.
        Rows inverse; // compared within 2 ulps of the largest element
    };
    const Case cases[] = {
        {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0, true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"4 7 / 2 6", {{4, 7}, {2, 6}}, 0, true, {{0.6, -0.7}, {-0.2, 0.4}}},
        {"swap", {{0, 1}, {1, 0}}, 1, true, {{0, 1}, {1, 0}}},
        {"equal candidates keep the top row",
         {{1, 2}, {-1, 3}},
         0,
         true,
         {{0.6, -0.4}, {0.2, 0.2}}},
        {"tridiagonal",
         {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}},
         0,
         true,
         {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}}},
        {"1 x 1", {{4}}, 0, true, {{0.25}}},
        {"1 x 1 negative", {{-3}}, 0, true, {{-1.0 / 3}}},
        {"rank one: column 1 has no pivot", {{1, 2}, {2, 4}}, 1, false, {}},
        {"zero 1 x 1", {{0}}, -1, false, {}},
        {"fresh zero matrix", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMatrixClass matrix(static_cast<int>(c.matrix.size()));
        Fill(matrix, c.matrix);
        // The pivot has to be asked for before Invert, which overwrites the elements. For 1 2 / 2
        // 4 it is row 1, as 2 > 1; clearing column 0 then leaves 0 in column 1, so there is no
        // second pivot.
        EXPECT_EQ(matrix.FindPivot(0), c.firstPivot);
        ASSERT_EQ(matrix.Invert(), c.invertible);
        // What a failed inversion leaves in the matrix is not checked.
        if (!c.invertible) {
            continue;
        }
        for (std::size_t r = 0; r < c.inverse.size(); ++r) {
            for (std::size_t k = 0; k < c.inverse[r].size(); ++k) {
                EXPECT_NEAR(matrix.GetElement(static_cast<int>(r), static_cast<int>(k)),
                            c.inverse[r][k], 4.5e-16)
                    << "at " << r << "," << k;
            }
        }
    }
}

TEST(TMatrixClassTest, ExactStepsOfTheElimination) {
    // With row 0 kept as the pivot, element (0, 0) of the inverse is 1 - 2 * 0.2, exactly the
    // double 0.6; swapping first would give 3 * 0.2, one unit in the last place above it.
    TMatrixClass matrix(2);
    Fill(matrix, {{1, 2}, {-1, 3}});
    ASSERT_TRUE(matrix.Invert());
    // Compared exactly, since a tolerance would hide the one-unit difference that tells the two
    // pivot choices apart.
    EXPECT_EQ(matrix.GetElement(0, 0), 0.6);

    TMatrixClass swap(2);
    Fill(swap, {{0, 1}, {1, 0}});
    ASSERT_TRUE(swap.Invert());
    EXPECT_EQ(swap.GetElement(0, 0), 0.0);
    EXPECT_EQ(swap.GetElement(0, 1), 1.0);
    EXPECT_EQ(swap.GetElement(1, 0), 1.0);
    EXPECT_EQ(swap.GetElement(1, 1), 0.0);
}

// Candidates are the rows from the diagonal down, and -1 means that none of them holds a usable
// value. In 9, 1, -2 for column 1, row 0 is out and |-2| beats 1, giving row 2.
TEST(TMatrixClassTest, FindPivot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* name;
        std::vector<double> columnValues; // column `column` of a 3 x 3 matrix, rows 0..2
        int column;
        int expected;
    };
    const Case cases[] = {
        {"largest absolute value", {1, -5, 4}, 0, 1},
        {"topmost among equals", {0, -5, 5}, 0, 1},
        {"NaN is never chosen", {nan, 0, 2}, 0, 2},
        {"only NaN and zeros", {nan, -0.0, 0}, 0, -1},
        {"a denormal is not zero", {0, tiny, 0}, 0, 1},
        {"rows above the diagonal are no candidates", {9, 1, -2}, 1, 2},
        {"last column, last row only", {9, 9, 0}, 2, -1},
    };
    for (const Case& c : cases) {
        TMatrixClass matrix(3);
        for (std::size_t r = 0; r < c.columnValues.size(); ++r) {
            matrix.SetElement(static_cast<int>(r), c.column, c.columnValues[r]);
        }
        EXPECT_EQ(matrix.FindPivot(c.column), c.expected) << c.name;
    }
}

TEST(TMatrixClassTest, RowOperations) {
    TMatrixClass matrix(2);
    Fill(matrix, {{1, 2}, {3, 4}});
    matrix.SwapRows(0, 1);
    matrix.ScaleRow(1, -2);
    // Row 0 loses 0.5 times row 1: after the swap and the scaling the rows are 3 4 and -2 -4, so
    // row 0 becomes 3 + 1 and 4 + 2.
    matrix.SubtractRowMultiple(0, 1, 0.5);
    EXPECT_EQ(matrix.GetElement(0, 0), 4);
    EXPECT_EQ(matrix.GetElement(0, 1), 6);
    EXPECT_EQ(matrix.GetElement(1, 0), -2);
    EXPECT_EQ(matrix.GetElement(1, 1), -4);
}

TEST(TMatrixClassTest, OverflowingPivotReciprocalIsAFault) {
    TMatrixClass matrix(1);
    // The value is subnormal but not zero, so it counts as a pivot, yet its reciprocal of about
    // 1e310 is beyond the largest double, about 1.8e308.
    matrix.SetElement(0, 0, 1e-310);
    EXPECT_THROW(matrix.Invert(), FloatOverflow);
}

} // namespace
} // namespace zelmora
