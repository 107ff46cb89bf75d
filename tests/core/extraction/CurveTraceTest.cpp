#include "core/extraction/CurveTrace.h"

#include "core/extraction/CurveColour.h"
#include "core/extraction/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace zelmora {
namespace {

std::vector<double> Columns(const std::vector<TracedPoint>& points) {
    std::vector<double> columns;
    for (const TracedPoint& p : points) {
        columns.push_back(p.column);
    }
    return columns;
}

std::vector<double> Rows(const std::vector<TracedPoint>& points) {
    std::vector<double> rows;
    for (const TracedPoint& p : points) {
        rows.push_back(p.row);
    }
    return rows;
}

// A red line along row 10 from column 5 to 47, with an anti-aliased lower edge along row 11; the
// edge weighs half as much as the line, so the mean row is 10 1/3.
void EdgedLine(Raster& r) {
    r.Row(10, 5, 47, Red);
    r.Row(11, 5, 47, HalfRed);
}
const double EdgedRow = (10.0 * 126 + 11.0 * 63) / (126 + 63);

TEST(CurveColour, TakesBlendsWithTheBackgroundAndNotOtherColours) {
    const CurveColour red(White, Red);
    struct Row {
        const char* name;
        Rgb pixel;
        int weight; // -1: foreign
    };
    const Row rows[] = {
        {"the curve colour", Red, CurveColour::kFullWeight},
        {"a half-covered edge", HalfRed, 63},
        {"the background", White, 0},
        {"grey grid", Grid, -1},
        {"black axis", Black, -1},
        {"dark red", {128, 0, 0}, -1},
        {"blue curve", {0, 0, 255}, -1},
        {"red over blue", {128, 0, 128}, -1},
        {"faint grey, near the background", {235, 235, 235}, 10},
    };
    for (const Row& row : rows) {
        const int weight = red.Classify(row.pixel);
        EXPECT_EQ(weight == CurveColour::kForeign ? -1 : weight, row.weight) << row.name;
    }
    // A pink curve does not take in a red one.
    EXPECT_EQ(CurveColour(White, HalfRed).Classify(Red), CurveColour::kForeign);
}

TEST(DominantColour, IsTheMostFrequentColourOfTheSampledRows) {
    const Rgb paper{250, 244, 222};
    Raster r(200, 100, paper);
    for (std::int32_t row = 0; row < 100; row += 3) {
        r.Row(row, 0, 199, Grid);
    }
    const Rgb found = DominantColour(r.Source());
    EXPECT_EQ(found.r, paper.r);
    EXPECT_EQ(found.g, paper.g);
    EXPECT_EQ(found.b, paper.b);
}

struct TraceRow {
    const char* name;
    std::function<void(Raster&)> draw;
    std::int32_t column;
    std::int32_t row;
    TraceSettings settings;
    std::vector<double> columns;
    std::vector<double> rows;
};

// Draws the row's picture on a white 60 x 30 raster and traces it from the row's click.
void ExpectTrace(const TraceRow& row) {
    Raster r(60, 30);
    row.draw(r);
    const std::vector<TracedPoint> points =
        TraceCurve(r.Source(), row.column, row.row, row.settings);
    EXPECT_EQ(Columns(points), row.columns) << row.name;
    ASSERT_EQ(points.size(), row.rows.size()) << row.name;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].row, row.rows[i], 1e-9) << row.name << ", point " << i;
    }
}

const std::vector<double> EdgedColumns{5, 15, 25, 35, 45, 47};

TEST(TraceCurve, FindsTheCurveAndTakesAPointEverySpacingAlongIt) {
    auto same = [](std::size_t n, double row) { return std::vector<double>(n, row); };
    const TraceRow rows[] = {
        {"blank picture", [](Raster&) {}, 30, 15, {}, {}, {}},
        {"a single pixel", [](Raster& r) { r.Set(30, 15, Red); }, 30, 15, {}, {}, {}},
        {"outside the picture", EdgedLine, -1, 10, {}, {}, {}},
        {"below the picture", EdgedLine, 10, 30, {}, {}, {}},
        {"four pixels off the curve", EdgedLine, 20, 15, {}, {}, {}},
        {"on the curve", EdgedLine, 20, 10, {}, EdgedColumns, same(6, EdgedRow)},
        {"on its anti-aliased edge", EdgedLine, 20, 11, {}, EdgedColumns, same(6, EdgedRow)},
        {"three pixels off, diagonally", EdgedLine, 23, 14, {}, EdgedColumns, same(6, EdgedRow)},
        {"every 7 pixels", EdgedLine, 20, 10, {7}, {5, 12, 19, 26, 33, 40, 47}, same(7, EdgedRow)},
        {"the nearer of two curves",
         [](Raster& r) {
             r.Row(13, 0, 59, Red);
             r.Row(18, 0, 29, {0, 0, 255});
         },
         10,
         16,
         {},
         {0, 10, 20, 29},
         same(4, 18)},
        {"on tinted paper",
         [](Raster& r) {
             for (std::int32_t row = 0; row < 30; ++row) {
                 r.Row(row, 0, 59, {250, 244, 222});
             }
             r.Row(12, 10, 40, {20, 40, 200});
         },
         25,
         12,
         {},
         {10, 20, 30, 40},
         same(4, 12)},
        {"paper only, on tinted paper",
         [](Raster& r) {
             for (std::int32_t row = 0; row < 30; ++row) {
                 r.Row(row, 0, 59, {250, 244, 222});
             }
         },
         25,
         12,
         {},
         {},
         {}},
        {"a clicked grid line is a curve when nothing else is near",
         [](Raster& r) {
             EdgedLine(r);
             r.Row(20, 0, 59, Grid);
         },
         30,
         20,
         {20},
         {0, 20, 40, 59},
         same(4, 20)},
        {"a grid line a pixel from the click gives way to a curve three pixels off",
         [](Raster& r) {
             r.Row(20, 0, 59, Grid);
             r.Row(24, 10, 50, Red);
         },
         30,
         21,
         {},
         {10, 20, 30, 40, 50},
         same(5, 24)},
    };
    for (const TraceRow& row : rows) {
        ExpectTrace(row);
    }
}

// Dashes of `dash` pixels with `gap` pixels between them along row 10.
std::function<void(Raster&)> Dashed(std::int32_t dash, std::int32_t gap) {
    return [dash, gap](Raster& r) {
        for (std::int32_t c = 0; c < 60; c += dash + gap) {
            r.Row(10, c, std::min(59, c + dash - 1), Red);
        }
    };
}

TEST(TraceCurve, BridgesTheStrokesPatternAndOtherColours) {
    const TraceRow rows[] = {
        {"dashes 5 pixels apart",
         Dashed(6, 5),
         2,
         10,
         {},
         {0, 10, 20, 30, 40, 50, 59},
         std::vector<double>(7, 10)},
        // The last dot (columns 54 and 55) ends the curve at its centre.
        {"dots 2 pixels long, 7 apart",
         Dashed(2, 7),
         1,
         10,
         {},
         {0, 10, 20, 30, 40, 50, 54.5},
         std::vector<double>(7, 10)},
        // The grid line and the axis cut the curve; the stroke goes on under them.
        {"grid and axis across the curve",
         [](Raster& r) {
             r.Row(10, 5, 54, Red);
             r.Column(20, 0, 29, Grid);
             r.Column(40, 0, 29, Black);
         },
         10,
         10,
         {5},
         {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 54},
         std::vector<double>(11, 10)},
        {"a crossing line hiding half the curve",
         [](Raster& r) {
             r.Row(10, 0, 59, Red);
             r.Row(11, 0, 59, Red);
             r.Column(20, 11, 29, {0, 0, 255});
         },
         5,
         10,
         {},
         {0, 10, 20, 30, 40, 50, 59},
         std::vector<double>(7, 10.5)},
    };
    for (const TraceRow& row : rows) {
        ExpectTrace(row);
    }
}

// The largest step between neighbouring points.
double LongestStep(const std::vector<TracedPoint>& points) {
    double longest = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        longest = std::max(longest, std::hypot(points[i].column - points[i - 1].column,
                                               points[i].row - points[i - 1].row));
    }
    return longest;
}

TEST(TraceCurve, FollowsTheStrokeAsDrawnThroughSteepRisesAndLoops) {
    // A rise of 60 rows over 6 columns between two flat stretches: points along the rise too.
    {
        Raster r(60, 100);
        r.Line(0, 80, 27, 80, 2, Red);
        r.Line(27, 80, 33, 20, 2, Red);
        r.Line(33, 20, 59, 20, 2, Red);
        const std::vector<TracedPoint> points = TraceCurve(r.Source(), 10, 80);
        ASSERT_GT(points.size(), 12u);
        EXPECT_LE(LongestStep(points), 10.01);
        EXPECT_LT(points.front().column, 2);
        EXPECT_GT(points.back().column, 57);
        const auto onRise = std::count_if(points.begin(), points.end(),
                                          [](TracedPoint p) { return p.row > 25 && p.row < 75; });
        EXPECT_GE(onRise, 4);
    }
    // A ring: closed, from its leftmost position, first towards the larger rows, round to it again.
    {
        Raster r(100, 100);
        for (int i = 0; i < 360; ++i) {
            const double a = i * M_PI / 180;
            const double b = (i + 1) * M_PI / 180;
            r.Line(50 + 30 * std::cos(a), 50 + 30 * std::sin(a), 50 + 30 * std::cos(b),
                   50 + 30 * std::sin(b), 2, Red);
        }
        const std::optional<FollowedCurve> ring = FollowCurve(r.Source(), 80, 50, {}, std::nullopt);
        ASSERT_TRUE(ring);
        EXPECT_TRUE(ring->path.closed);
        const std::vector<TracedPoint> points = PointsAlong(ring->path, 10);
        EXPECT_NEAR(ring->path.Length(), 2 * M_PI * 30, 6);
        EXPECT_NEAR(points.front().column, 20, 1);
        EXPECT_GT(points[2].row, 55);
        EXPECT_NEAR(points.back().column, points.front().column, 1e-9);
        for (const TracedPoint& p : points) {
            EXPECT_NEAR(std::hypot(p.column - 50, p.row - 50), 30, 0.75);
        }
    }
}

TEST(TraceCurve, SaysWhereItStoppedBeforeAGapTheCurveGoesOnAfter) {
    Raster r(200, 40);
    r.Row(20, 0, 80, Red);
    r.Row(20, 140, 199, Red);
    const std::optional<FollowedCurve> curve = FollowCurve(r.Source(), 40, 20, {}, std::nullopt);
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->stops.size(), 1u);
    EXPECT_EQ(curve->stops[0].column, 80);
    EXPECT_EQ(curve->path.centres.back().column, 80);
    // Where the curve ends, a faint pixel of its colour farther on (a JPEG's noise on a grid
    // line) is not the curve going on.
    Raster ends(200, 40);
    ends.Row(20, 0, 80, Red);
    ends.Set(140, 20, HalfRed);
    const std::optional<FollowedCurve> ended = FollowCurve(ends.Source(), 40, 20, {}, std::nullopt);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->stops.empty());
}

TEST(TraceCurve, StopsAtThePicturesEdgesAndStaysInsideTheFrame) {
    Raster r(100, 100);
    for (std::int32_t row = 40; row < 46; ++row) {
        r.Row(row, 0, 99, Red);
    }
    const std::vector<TracedPoint> whole = TraceCurve(r.Source(), 50, 42, {25});
    EXPECT_EQ(Columns(whole), (std::vector<double>{0, 25, 50, 75, 99}));
    EXPECT_EQ(Rows(whole), std::vector<double>(5, 42.5));
    // A box round the middle: the curve is followed inside it and ends where the box's sides cut
    // it off, on their centre lines, without a point beyond them.
    r.Column(20, 10, 90, Black);
    r.Column(80, 10, 90, Black);
    r.Row(10, 20, 80, Black);
    r.Row(90, 20, 80, Black);
    const std::vector<TracedPoint> framed = TraceCurve(r.Source(), 50, 42, {10});
    ASSERT_FALSE(framed.empty());
    EXPECT_EQ(framed.front().column, 20);
    EXPECT_EQ(framed.back().column, 80);
}

TEST(TraceCurve, ReadsOnlyTheCurvesNeighbourhood) {
    Raster r(2000, 2000);
    r.Row(1000, 900, 1100, Red);
    const std::vector<TracedPoint> points = TraceCurve(r.Source(), 1000, 1000);
    EXPECT_EQ(points.size(), 21u);
    // The frame is looked for along the click's rows and columns, the curve in tiles round it.
    EXPECT_LT(r.pixelsRead, 2000 * 2000 / 4);
}

} // namespace
} // namespace zelmora
