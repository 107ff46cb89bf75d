/*
 * Checks how rows of x and y texts become marks at pixels, and which of those marks a box finds.
 * Each test feeds a PointMarks a calibration, a row count and row texts, then reads the result
 * back by row through At or by area through PixelsIn. The rows and the calibration may come in
 * either order, since a change on either side has to move, add or remove the marks it affects.
 * Expected pixels are worked out by hand from the TenByTen scale, taken from a click that is
 * turned into text and back, or collected by a plain scan over the rows.
 */
#include "core/PointMarks.h"

#include "core/NumberText.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zelmora {
namespace {

// Columns 100..200 are x 0..10 and rows 200..100 are y 0..10: (a, b) lands on (100 + 10 a,
// 200 - 10 b).
Calibration TenByTen() {
    return {.xMinPixel = 100,
            .xMaxPixel = 200,
            .yMinPixel = 200,
            .yMaxPixel = 100,
            .xMinValue = 0,
            .xMaxValue = 10,
            .yMinValue = 0,
            .yMaxValue = 10};
}

// Turns the pixel into a pair so that a single comparison covers both coordinates and the missing
// mark, which stays nullopt.
std::optional<std::pair<int, int>> At(const PointMarks& marks, int row) {
    const std::optional<ViewPixel> pixel = marks.Pixel(row);
    if (!pixel) {
        return std::nullopt;
    }
    return std::make_pair(pixel->column, pixel->row);
}

// A row is marked exactly when the fit would take its point and ValueToNearestPixel can place it.
TEST(PointMarks, ARowIsMarkedWhenItsTextsReadAsTheFitReadsThem) {
    // The expected pixels follow from TenByTen: "12abc" reads as 12 and lands on column 100 + 120
    // = 220, so a mark may lie beyond the calibrated 100..200. "0,05" gives 100.5, placed on
    // column 101, and "0,16" gives 200 - 1.6 = 198.4, placed on row 198. "1e39" is a valid double
    // but exceeds the largest float, about 3.4e38.
    const struct {
        const char* name;
        const char* x;
        const char* y;
        bool xLog;
        std::optional<std::pair<int, int>> at;
    } rows[] = {
        {"plain numbers", "3", "4", false, std::make_pair(130, 160)},
        {"a decimal comma", "2,5", "0,5", false, std::make_pair(125, 195)},
        {"a number before other text", "12abc", "1e1", false, std::make_pair(220, 100)},
        {"between pixels, at the nearest", "0,05", "0,16", false, std::make_pair(101, 198)},
        {"an empty x, which the fit skips", "", "4", false, std::nullopt},
        {"an empty y", "3", "", false, std::nullopt},
        {"a blank, which the fit rejects", " ", "4", false, std::nullopt},
        {"letters", "3", "abc", false, std::nullopt},
        {"beyond a single", "1e39", "4", false, std::nullopt},
        {"zero on a logarithmic axis", "0", "4", true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Calibration calibration = TenByTen();
        // A logarithmic axis cannot start at 0. With the lower end raised to 1 the calibration is
        // usable, so the missing mark comes from the row's own x of 0.
        if (row.xLog) {
            calibration.xMinValue = 1;
        }
        PointMarks marks;
        marks.SetCalibration(calibration, {row.xLog, false});
        marks.SetRowCount(3);
        marks.SetRow(2, row.x, row.y);
        EXPECT_EQ(At(marks, 2), row.at);
        // Row 1 lies within the count but never got texts, so it must stay unmarked whatever row 2
        // holds.
        EXPECT_EQ(At(marks, 1), std::nullopt);
    }
}

// A click writes its point with five significant digits, which read back lie a hair to either side
// of the pixel clicked; its mark is drawn on that pixel, whatever the calibration.
TEST(PointMarks, AClickedPointIsMarkedOnThePixelClicked) {
    // Columns 40..960 and rows 660..30 carry each scale but the first.
    const auto large = [](float xMin, float xMax, float yMin, float yMax) {
        return Calibration{40, 960, 660, 30, xMin, xMax, yMin, yMax};
    };
    const struct {
        const char* name;
        Calibration calibration;
        AxisKinds kinds;
    } cases[] = {
        {"ten by ten", TenByTen(), {false, false}},
        {"linear", large(0, 250, 0, 1000), {false, false}},
        {"log-log", large(1, 1e4f, 0.01f, 100), {true, true}},
        {"offset values", large(10.25f, 30.5f, -27.3f, -12.5f), {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointMarks marks;
        marks.SetCalibration(c.calibration, c.kinds);
        marks.SetRowCount(2);
        int placed = 0;
        // Steps of 7 give 143 columns by 100 rows, 14300 clicks for each scale. They start left of
        // column 40 and above row 30 and run past 960 and 660, so values extrapolated beyond the
        // axis ends make the round trip too.
        for (std::int32_t column = 0; column < 1000; column += 7) {
            for (std::int32_t row = 0; row < 700; row += 7) {
                float x = 0;
                float y = 0;
                ASSERT_TRUE(PixelToValue(c.calibration, c.kinds, column, row, x, y));
                if (!(x > 0 && y > 0) && (c.kinds.xAxisLog || c.kinds.yAxisLog)) {
                    continue;
                }
                // On the linear scale, row 7 is y = 653 / 630 * 1000 = 1036.5079, written
                // "1036,5". Read back, that is row 660 - 652.995 = 7.005, which rounds to 7 again.
                // Row 1 is reused, so each click replaces the mark of the one before.
                marks.SetRow(1, FormatValue(x, ','), FormatValue(y, ','));
                ASSERT_EQ(At(marks, 1), std::make_pair(int(column), int(row)))
                    << column << ", " << row << ": " << FormatValue(x, ',') << "; "
                    << FormatValue(y, ',');
                ++placed;
            }
        }
        // Guards against the skip above leaving out so many clicks that the loop proves little.
        EXPECT_GT(placed, 10000);
    }
}

TEST(PointMarks, RowsFollowTheirTextsAndTheRowCount) {
    PointMarks marks;
    marks.SetCalibration(TenByTen(), {});
    marks.SetRowCount(4);
    marks.SetRow(1, "1", "1");
    marks.SetRow(2, "2", "2");
    marks.SetRow(3, "3", "3");
    marks.SetRow(2, "5", "2");
    EXPECT_EQ(At(marks, 2), std::make_pair(150, 180));
    // Emptying one text is enough to take away a mark that was already placed.
    marks.SetRow(2, "", "2");
    EXPECT_EQ(At(marks, 2), std::nullopt);
    // A smaller count drops the rows past it; rows added again start without a mark.
    marks.SetRowCount(2);
    EXPECT_EQ(At(marks, 1), std::make_pair(110, 190));
    marks.SetRowCount(4);
    EXPECT_EQ(At(marks, 3), std::nullopt);
    EXPECT_EQ(At(marks, 0), std::nullopt);
    // Row 9 is past the count of 4: asking for it gives no mark.
    EXPECT_EQ(At(marks, 9), std::nullopt);
}

TEST(PointMarks, ACalibrationChangeMovesEveryMarkAndAnUnusableOneRemovesThem) {
    PointMarks marks;
    marks.SetRowCount(3);
    // Rows read before any calibration are placed once one comes.
    marks.SetRow(1, "1", "1");
    marks.SetRow(2, "4", "8");
    EXPECT_EQ(At(marks, 1), std::nullopt);
    marks.SetCalibration(TenByTen(), {});
    EXPECT_EQ(At(marks, 2), std::make_pair(140, 120));
    Calibration wider = TenByTen();
    // Doubling the x range halves the columns per unit to 5: x = 1 moves from 110 to 105 and x = 4
    // from 140 to 120, while the rows stay put.
    wider.xMaxValue = 20;
    marks.SetCalibration(wider, {});
    EXPECT_EQ(At(marks, 1), std::make_pair(105, 190));
    EXPECT_EQ(At(marks, 2), std::make_pair(120, 120));
    marks.SetCalibration(wider, {true, false});
    EXPECT_EQ(At(marks, 1), std::nullopt) << "x 0..20 cannot be logarithmic";
    marks.SetCalibration(std::nullopt, {});
    EXPECT_EQ(At(marks, 2), std::nullopt);
    EXPECT_TRUE(marks.PixelsIn({0, 0, 1000, 1000}, 4).empty());
    // No SetRow call comes in between, so the numbers read from the texts must outlive the time
    // without a usable calibration.
    marks.SetCalibration(TenByTen(), {});
    EXPECT_EQ(At(marks, 2), std::make_pair(140, 120));
}

TEST(PointMarks, PixelsInGivesTheMarksReachingIntoTheBoxInRowOrder) {
    PointMarks marks;
    marks.SetCalibration(TenByTen(), {});
    const std::vector<std::pair<std::string, std::string>> points = {
        {"5", "5"},         // (150, 150)
        {"-0,375", "5"},    // (96, 150): its right arm reaches column 100
        {"-0,5", "5"},      // (95, 150): one column short
        {"5", "-1"},        // (150, 210): its top arm reaches row 206
        {"214748352", "5"}, // (2147483620, 150): its arm reaches past the 32-bit columns
        {"1", "1"},         // (110, 190)
    };
    // Point i goes to row i + 1 and row 0 stays without texts, hence one row more than there are
    // points.
    marks.SetRowCount(static_cast<int>(points.size()) + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        marks.SetRow(static_cast<int>(i) + 1, points[i].first, points[i].second);
    }
    auto columns = [&](const PixelBox& box, int firstRow, int lastRow) {
        std::vector<std::pair<int, int>> found;
        for (const ViewPixel& pixel : marks.PixelsIn(box, 4, firstRow, lastRow)) {
            found.emplace_back(pixel.column, pixel.row);
        }
        return found;
    };
    using Found = std::vector<std::pair<int, int>>;
    // The box's right and bottom are exclusive: with bottom 207 its last row is 206, just where
    // the arm of (150, 210) ends. With bottom 206 that mark drops out, and likewise (150, 150),
    // whose left arm ends at column 146, needs a right side of at least 147.
    EXPECT_EQ(columns({100, 100, 200, 207}, 1, 99),
              (Found{{150, 150}, {96, 150}, {150, 210}, {110, 190}}));
    EXPECT_EQ(columns({100, 100, 200, 206}, 1, 99), (Found{{150, 150}, {96, 150}, {110, 190}}));
    EXPECT_EQ(columns({100, 100, 147, 200}, 1, 99), (Found{{150, 150}, {96, 150}, {110, 190}}));
    EXPECT_EQ(columns({100, 100, 146, 200}, 1, 99), (Found{{96, 150}, {110, 190}}));
    // Starting at row 2 leaves out (150, 150), and ending at row 5 leaves out (110, 190) in row 6,
    // though both lie inside the box.
    EXPECT_EQ(columns({100, 100, 200, 200}, 2, 5), (Found{{96, 150}}));
    EXPECT_EQ(columns({2147483600, 0, 2147483647, 400}, 1, 99), (Found{{2147483620, 150}}));
}

// The marks filed by the view's squares are found as a look at every row finds them, through
// rows that change, a table that shrinks and a calibration that moves every mark (some off to
// negative pixels), for boxes of every size.
TEST(PointMarks, PixelsInFindsThroughTheSquaresWhatALookAtEveryRowFinds) {
    PointMarks marks;
    marks.SetCalibration(TenByTen(), {});
    // The fixed seed makes a failing box come up again on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(-30, 400);
    constexpr int kRows = 3000;
    marks.SetRowCount(kRows + 1);
    auto setRow = [&](int row) {
        // The values run from -10 to about 133.3, so under TenByTen the marks spread over columns
        // 0..1433 and rows -1133..300.
        marks.SetRow(row, std::to_string(value(random) / 3.0), std::to_string(value(random) / 3.0));
    };
    for (int row = 1; row <= kRows; ++row) {
        setRow(row);
    }
    auto expectSameAsEveryRow = [&](int rowCount) {
        std::uniform_int_distribution<int> corner(-200, 4000);
        std::uniform_int_distribution<int> side(1, 300);
        for (int i = 0; i < 200; ++i) {
            const int left = corner(random);
            const int top = corner(random);
            const PixelBox box{left, top, left + side(random), top + side(random)};
            // Every third box starts at a later row, from 1 up to 199, so that the row limit is
            // compared together with the box.
            const int firstRow = i % 3 == 0 ? 1 + i : 1;
            std::vector<std::pair<int, int>> expected;
            for (int row = firstRow; row < rowCount; ++row) {
                if (const std::optional<ViewPixel> pixel = marks.Pixel(row);
                    pixel && Reaches(*pixel, 5, box)) {
                    expected.emplace_back(pixel->column, pixel->row);
                }
            }
            std::vector<std::pair<int, int>> found;
            for (const ViewPixel& pixel : marks.PixelsIn(box, 5, firstRow)) {
                found.emplace_back(pixel.column, pixel.row);
            }
            // Whole lists are compared, so a mark found twice or out of row order fails just as a
            // missing one does.
            ASSERT_EQ(found, expected) << left << "," << top;
        }
    };
    expectSameAsEveryRow(kRows + 1);
    for (int i = 0; i < 500; ++i) {
        // Rewrites rows 1, 6, 11 and so on up to 2496, so these marks must be found at their new
        // pixels and no longer at the old ones.
        setRow(1 + i * 5);
    }
    marks.SetRowCount(kRows / 2);
    expectSameAsEveryRow(kRows / 2);
    Calibration shifted = TenByTen();
    // Column 200 still stands for x = 10, but a unit now spans 35 columns, so x = -10 moves from
    // column 0 to -500.
    shifted.xMinPixel = -150;
    marks.SetCalibration(shifted, {});
    expectSameAsEveryRow(kRows / 2);
}

} // namespace
} // namespace zelmora
