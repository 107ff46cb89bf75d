/*
 * Checks the conversion between picture pixels and axis values in both directions, on linear and
 * logarithmic axes, and the check that accepts or refuses a calibration. Most tests walk a table
 * whose rows hold a calibration, an input, the expected answer and the expected outputs. Outputs
 * start from marks no row would produce by itself, so a row also shows what a refused call had
 * already written and what it left alone. The x axis is handled before the y axis throughout,
 * which is why a fault in y can leave a new x behind. Results are compared exactly, except for one
 * power that is not a round number.
 */
#include "core/Calibration.h"
#include "core/Exception.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace zelmora {
namespace {

// Markers of a usable calibration and value fields that no text produces, so every write shows.
Calibration Marked() {
    Calibration c;
    c.xMinPixel = 0;
    c.xMaxPixel = 100;
    // The y minimum has the larger row, as picture rows count downwards while values grow upwards.
    c.yMinPixel = 200;
    c.yMaxPixel = 0;
    c.xMinValue = 7;
    c.xMaxValue = 8;
    c.yMinValue = 9;
    c.yMaxValue = 10;
    return c;
}

// Marked() with other markers, for the rows where the marker positions decide. The values stay 7
// to 10, so untouched fields can still be told apart.
Calibration Pixels(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
    Calibration c = Marked();
    c.xMinPixel = xMin;
    c.xMaxPixel = xMax;
    c.yMinPixel = yMin;
    c.yMaxPixel = yMax;
    return c;
}

// Takes the numbers axis by axis: two pixels and two values for x, then the same for y.
Calibration Axes(std::int32_t xMinPixel, std::int32_t xMaxPixel, float xMin, float xMax,
                 std::int32_t yMinPixel, std::int32_t yMaxPixel, float yMin, float yMax) {
    // The initializer follows the order of the fields in Calibration, the four pixels before the
    // four values. Reordering those fields would put numbers in the wrong places, so this line has
    // to follow.
    return {xMinPixel, xMaxPixel, yMinPixel, yMaxPixel, xMin, xMax, yMin, yMax};
}

// The first flag makes the x axis logarithmic, the second the y axis.
const AxisKinds xLog{true, false};
const AxisKinds yLog{false, true};
const AxisKinds bothLog{true, true};
const ScaleTexts xTo1yTo5{"0", "1", "0", "5"};

// One call of ScaleIsValid. An expected 7, 8, 9 or 10 in a row built on Marked() usually means
// that the field was not written.
struct ScaleRow {
    const char* name;
    Calibration calibration;
    ScaleTexts texts;
    AxisKinds kinds;
    bool valid;
    float xMinValue, xMaxValue, yMinValue, yMaxValue; // the fields afterwards
};

// The rows fix how far the work gets before a refusal. With "3" and " 1" the 3 is stored, the
// leading space makes the second text unusable, and the fields end as 3, 8, 9, 10: y is not
// reached. A fault found after parsing keeps both values of its axis, as "3" and "3,0" leave 3 and
// 3. A marker at pixel 0 is usable, while -1 counts as unset. 1e39 fails because a single ends
// near 3.4e38.
const ScaleRow scaleRows[] = {
    {"at start", Calibration{}, {"0", "", "0", ""}, {}, false, 0, 0, 0, 0},
    {"markers at 0 accepted", Marked(), {"0", "10", "-5", "5"}, {}, true, 0, 10, -5, 5},
    {"comma and point", Marked(), {"1,5", "2.5", ",5", "1e1"}, {}, true, 1.5f, 2.5f, .5f, 10},
    {"equal x values", Marked(), {"3", "3,0", "0", "5"}, {}, false, 3, 3, 9, 10},
    {"equal y values", Marked(), {"0", "1", "2", "2"}, {}, false, 0, 1, 2, 2},
    {"x markers at one column", Pixels(40, 40, 200, 0), xTo1yTo5, {}, false, 0, 1, 9, 10},
    {"x minimum marker unset", Pixels(-1, 100, 200, 0), xTo1yTo5, {}, false, 0, 1, 9, 10},
    {"x maximum marker unset", Pixels(0, -1, 200, 0), xTo1yTo5, {}, false, 0, 1, 9, 10},
    {"y marker unset", Pixels(0, 100, 200, -1), xTo1yTo5, {}, false, 0, 1, 0, 5},
    {"y markers at one row", Pixels(0, 100, 3, 3), xTo1yTo5, {}, false, 0, 1, 0, 5},
    {"log x with a zero", Marked(), {"0", "10", "1", "5"}, xLog, false, 0, 10, 9, 10},
    {"log x with a negative maximum", Marked(), {"1", "-10", "1", "5"}, xLog, false, 1, -10, 9, 10},
    {"log y with a zero", Marked(), {"1", "10", "0", "5"}, yLog, false, 1, 10, 0, 5},
    {"log axes, all positive", Marked(), {"1", "100", "0,1", "5"}, bothLog, true, 1, 100, .1f, 5},
    {"rejected xmin", Marked(), {"abc", "1", "0", "5"}, {}, false, 7, 8, 9, 10},
    {"bad xmax keeps the new xMinValue", Marked(), {"3", " 1", "0", "5"}, {}, false, 3, 8, 9, 10},
    {"xmax too large for a single", Marked(), {"3", "1e39", "0", "5"}, {}, false, 3, 8, 9, 10},
    {"bad ymax keeps the new yMinValue", Marked(), {"0", "1", "2", "x"}, {}, false, 0, 1, 2, 10},
};

TEST(ScaleIsValid, ChecksXThenYAndKeepsWhatWasStored) {
    for (const ScaleRow& row : scaleRows) {
        SCOPED_TRACE(row.name);
        // A copy, because the call writes the parsed values into the calibration and the table is
        // constant.
        Calibration c = row.calibration;
        EXPECT_EQ(ScaleIsValid(c, row.texts, row.kinds), row.valid);
        EXPECT_EQ(c.xMinValue, row.xMinValue);
        EXPECT_EQ(c.xMaxValue, row.xMaxValue);
        EXPECT_EQ(c.yMinValue, row.yMinValue);
        EXPECT_EQ(c.yMaxValue, row.yMaxValue);
    }
}

// Column 500 is 0 and column 100 is 10, so column 300 gives (300 - 500) / (100 - 500) * 10 = 5.
const Calibration reversedX = Axes(500, 100, 0, 10, 0, 10, 0, 10);
// 100 columns span two decades, so column 50 gives 100 to the power 0.5, which is 10.
const Calibration logX = Axes(0, 100, 1, 100, 0, 10, 0, 10);
const Calibration identity = Axes(0, 10, 0, 10, 0, 10, 0, 10);

// One call of PixelToValue. An output still at -99 was not written.
struct PixelRow {
    const char* name;
    Calibration calibration;
    AxisKinds kinds;
    std::int32_t column, row;
    bool ok;
    float x, y; // the outputs afterwards, starting from -99
};

// In the cancellation row 35/36 of the span from -5 to 1/7 would end at exactly 0; what remains,
// about 6.2e-9, comes from rounding 1/7 to a single, and shows the precision of the steps between.
// In the next row y would be -3e38 + 2 * 6e38 = 9e38, too large for a single, yet x is already
// stored. With 1e30 to the power 100 the x axis itself fails and neither output is written.
const PixelRow pixelRows[] = {
    {"reversed axis", reversedX, {}, 300, 5, true, 5, 5},
    {"log x, column 50", logX, xLog, 50, 0, true, 10, 0},
    {"log x, column 0", logX, xLog, 0, 10, true, 1, 10},
    // Formed in double, the product and quotient would round to 0x1.aaaaacp-28.
    {"cancellation", Axes(0, 36, -5, 1.0f / 7, 0, 1, 0, 1), {}, 35, 0, true, 0x1.aaaaaap-28f, 0},
    {"y past single range keeps x", Axes(0, 1, 0, 1, 0, 1, -3e38f, 3e38f), {}, 1, 2, false, 1, -99},
    {"exp past the double range", Axes(0, 1, 1, 1e30f, 0, 1, 0, 1), xLog, 100, 0, false, -99, -99},
    {"unusable calibration answers false", Calibration{}, {}, 3, 3, false, -99, -99},
};

TEST(PixelToValue, ConvertsInExtendedPrecision) {
    for (const PixelRow& row : pixelRows) {
        SCOPED_TRACE(row.name);
        float x = -99;
        float y = -99;
        EXPECT_EQ(PixelToValue(row.calibration, row.kinds, row.column, row.row, x, y), row.ok);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
    }
}

// The two functions must agree to the last bit, in the answer and in what they leave in the
// outputs, also where the conversion fails.
TEST(FractionalPixelToValue, GivesPixelToValuesResultsAtWholePixels) {
    const Calibration calibrations[] = {
        reversedX,
        logX,
        Axes(0, 36, -5, 1.0f / 7, 0, 1, 0, 1),
        Axes(13, 977, 0.1f, 1000, 640, 7, 0.01f, 3e4f),
        Axes(0, 1, 0, 1, 0, 1, -3e38f, 3e38f),
        Axes(0, 1, 1, 1e30f, 0, 1, 0, 1),
    };
    // Each calibration is tried with all four kinds, so logarithmic axes also meet a minimum of -5
    // and of 0, where both functions have to react alike.
    const AxisKinds kinds[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    std::vector<std::pair<std::int32_t, std::int32_t>> pixels;
    // Columns run from -40 to 1094 and rows from 740 down to -394, so there are pixels on both
    // sides of the markers and outside them.
    for (std::int32_t column = -40; column <= 1100; column += 7) {
        pixels.emplace_back(column, 700 - column);
    }
    // Far from the picture the offset from a marker leaves the 32-bit range and wraps.
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    // For example, the least column minus the marker at 13 is -2147483661, which wraps to
    // 2147483635. The fractional version has to reproduce that wrap to give the same value.
    pixels.insert(pixels.end(), {{kLeast, kLeast}, {kLeast + 5, kMost}, {kMost, kLeast + 600}});
    for (const Calibration& c : calibrations) {
        for (const AxisKinds k : kinds) {
            for (const auto& [column, row] : pixels) {
                float x = -99;
                float y = -99;
                float fx = -99;
                float fy = -99;
                const bool ok = PixelToValue(c, k, column, row, x, y);
                EXPECT_EQ(FractionalPixelToValue(c, k, column, row, fx, fy), ok) << column;
                EXPECT_EQ(fx, x) << column;
                EXPECT_EQ(fy, y) << column;
            }
        }
    }
}

// Column 150.25 is 50.25 of 100 columns, so x is 5.025. Row 299.5 is half a row of the 200 from
// 300 up to 100, so y is 0.025.
TEST(FractionalPixelToValue, ConvertsBetweenPixels) {
    const Calibration linear = Axes(100, 200, 0, 10, 300, 100, 0, 10);
    float x = 0;
    float y = 0;
    ASSERT_TRUE(FractionalPixelToValue(linear, {}, 150.25L, 299.5L, x, y));
    EXPECT_EQ(x, 5.025f);
    EXPECT_EQ(y, 0.025f);
    ASSERT_TRUE(FractionalPixelToValue(logX, {true, false}, 12.5L, 0, x, y));
    EXPECT_NEAR(x, 1.7782794f, 1e-6f); // 100 to the power 1/8
}

// The same kinds of input make PixelToValue answer false. Here the fault reaches the caller as an
// exception, and its type tells a result that is too large from a calibration that gives none.
TEST(ColumnToValue, ThrowsTheFaultInsteadOfAnswering) {
    EXPECT_EQ(ColumnToValue(logX, true, 50), 10.0f);
    EXPECT_THROW(ColumnToValue(Axes(0, 1, 1, 1e30f, 0, 1, 0, 1), true, 100), FloatOverflow);
    EXPECT_THROW(ColumnToValue(Calibration{}, false, 5), FloatInvalidOperation);
}

// One call in the other direction, from values to a pixel. The rounding test below uses the same
// layout.
struct ValueRow {
    const char* name;
    Calibration calibration;
    AxisKinds kinds;
    float x, y;
    bool ok;
    std::int32_t column, row; // the outputs afterwards, starting from -99
};

// On the logarithmic axis 20 lies at log10(20) / 2 * 100 = 65.05 and 5 at 34.95, which are cut to
// 65 and 34. In the product row 27 * 3.5 = 94.5 and 94.5 / 1.5 is exactly 63, so a quotient formed
// first would lose a whole pixel to the cut. The column is stored before the row is tried: a y of
// -1 on a logarithmic axis leaves column 50 and an untouched row.
const ValueRow valueRows[] = {
    {"reversed axis", reversedX, {}, 5, 5, true, 300, 5},
    {"log x, 20 at 65.05", logX, xLog, 20, 0, true, 65, 0},
    {"log x, 5 at 34.95", logX, xLog, 5, 0, true, 34, 0},
    {"log x, 0", logX, xLog, 0, 0, false, -99, -99},
    {"log x, -0", logX, xLog, -0.0f, 0, false, -99, -99},
    {"log y, y -1 keeps column", Axes(0, 100, 0, 10, 0, 100, 1, 100), yLog, 5, -1, false, 50, -99},
    {"-0.7 gives 0", identity, {}, -0.7f, -1.7f, true, 0, -1},
    // Dividing before multiplying would give 62.99999...
    {"product before quotient", Axes(0, 27, 0, 1.5f, 0, 1, 0, 1), {}, 3.5f, 0, true, 63, 0},
    {"column beyond 32 bits", identity, {}, 1e30f, 0, false, -99, -99},
    {"row beyond 32 bits", identity, {}, 1, -3e9f, false, 1, -99},
    {"equal x values", Axes(0, 10, 2, 2, 0, 10, 0, 10), {}, 1, 1, false, -99, -99},
    {"equal y values keep the column", Axes(0, 10, 0, 10, 0, 10, 2, 2), {}, 1, 1, false, 1, -99},
};

// The cut goes toward zero on both sides: -0.7 becomes 0 and -1.7 becomes -1, where rounding down
// would give -1 and -2.
TEST(ValueToPixel, TruncatesTowardZero) {
    for (const ValueRow& row : valueRows) {
        SCOPED_TRACE(row.name);
        std::int32_t column = -99;
        std::int32_t pixelRow = -99;
        EXPECT_EQ(ValueToPixel(row.calibration, row.kinds, row.x, row.y, column, pixelRow), row.ok);
        EXPECT_EQ(column, row.column);
        EXPECT_EQ(pixelRow, row.row);
    }
}

// The same rows placed at the nearest pixel, where the rounding tells: half a pixel away from zero,
// and the 32-bit range checked on the rounded position.
TEST(ValueToNearestPixel, RoundsToTheNearestPixel) {
    // Set against the table above, 34.95 now gives 35 instead of 34, and -0.7 gives -1 instead of
    // 0. The halves, 2.5 to 3 and -2.5 to -3, tell this rounding from rounding to even, which
    // would give 2 and -2.
    const ValueRow rows[] = {
        {"log x, 20 at 65.05", logX, xLog, 20, 0, true, 65, 0},
        {"log x, 5 at 34.95", logX, xLog, 5, 0, true, 35, 0},
        {"-0.7 gives -1", identity, {}, -0.7f, -1.7f, true, -1, -2},
        {"halves away from zero", identity, {}, 2.5f, -2.5f, true, 3, -3},
        {"log x, 0", logX, xLog, 0, 0, false, -99, -99},
        {"column beyond 32 bits", identity, {}, 1e30f, 0, false, -99, -99},
    };
    for (const ValueRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::int32_t column = -99;
        std::int32_t pixelRow = -99;
        EXPECT_EQ(ValueToNearestPixel(row.calibration, row.kinds, row.x, row.y, column, pixelRow),
                  row.ok);
        EXPECT_EQ(column, row.column);
        EXPECT_EQ(pixelRow, row.row);
    }
}

} // namespace
} // namespace zelmora
