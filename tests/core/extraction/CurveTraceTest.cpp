#include "core/extraction/CurveTrace.h"

#include "core/extraction/CurveColour.h"
#include "core/extraction/Raster.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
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

TEST(TraceCurve, FindsTheCurveAndTakesAPointEveryStepColumns) {
    auto same = [](std::size_t n, double row) { return std::vector<double>(n, row); };
    const TraceRow rows[] = {
        {"blank picture", [](Raster&) {}, 30, 15, {}, {}, {}},
        {"a single pixel", [](Raster& r) { r.Set(30, 15, Red); }, 30, 15, {}, {}, {}},
        {"outside the picture", EdgedLine, -1, 10, {}, {}, {}},
        {"below the picture", EdgedLine, 10, 30, {}, {}, {}},
        {"four pixels off the curve", EdgedLine, 20, 15, {}, {}, {}},
        {"on the curve", EdgedLine, 20, 10, {}, {5, 15, 25, 35, 45}, same(5, EdgedRow)},
        {"on its anti-aliased edge", EdgedLine, 20, 11, {}, {5, 15, 25, 35, 45}, same(5, EdgedRow)},
        {"three pixels off, diagonally",
         EdgedLine,
         23,
         14,
         {},
         {5, 15, 25, 35, 45},
         same(5, EdgedRow)},
        {"every 7 columns", EdgedLine, 20, 10, {7}, {5, 12, 19, 26, 33, 40, 47}, same(7, EdgedRow)},
        {"the nearer of two curves",
         [](Raster& r) {
             r.Row(13, 0, 59, Red);
             r.Row(18, 0, 29, {0, 0, 255});
         },
         10,
         16,
         {},
         {0, 10, 20},
         same(3, 18)},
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
        {"a clicked grid line is a curve too",
         [](Raster& r) {
             EdgedLine(r);
             r.Row(20, 0, 59, Grid);
         },
         30,
         20,
         {20},
         {0, 20, 40},
         same(3, 20)},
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

TEST(TraceCurve, BridgesShortGapsAndOtherColours) {
    const TraceRow rows[] = {
        {"dashes 5 pixels apart",
         Dashed(6, 5),
         2,
         10,
         {},
         {0, 10, 20, 30, 40, 50},
         std::vector<double>(6, 10)},
        {"dashes 6 pixels apart",
         Dashed(6, 6),
         2,
         10,
         {1},
         {0, 1, 2, 3, 4, 5},
         std::vector<double>(6, 10)},
        // The grid line and the axis cut the curve; the point on the grid column comes from the
        // columns beside it.
        {"grid and axis across the curve",
         [](Raster& r) {
             r.Row(10, 5, 54, Red);
             r.Column(20, 0, 29, Grid);
             r.Column(40, 0, 29, Black);
         },
         10,
         10,
         {5},
         {5, 10, 15, 20, 25, 30, 35, 40, 45, 50},
         std::vector<double>(10, 10)},
        {"a crossing line hiding half the curve",
         [](Raster& r) {
             r.Row(10, 0, 59, Red);
             r.Row(11, 0, 59, Red);
             r.Column(20, 11, 29, {0, 0, 255});
         },
         5,
         10,
         {},
         {0, 10, 20, 30, 40, 50},
         std::vector<double>(6, 10.5)},
        // As at the end of a dash: the column's edge pixel is missing, so its mean lies off.
        {"a partly covered column",
         [](Raster& r) {
             EdgedLine(r);
             r.Set(25, 11, White);
         },
         10,
         10,
         {},
         {5, 15, 25, 35, 45},
         std::vector<double>(5, EdgedRow)},
        // The axis is no part of the curve: the points start at the curve's first column.
        {"a curve ending at the axis",
         [](Raster& r) {
             r.Column(5, 0, 29, Black);
             r.Row(10, 6, 54, Red);
             r.Row(11, 6, 54, HalfRed);
         },
         30,
         10,
         {},
         {6, 16, 26, 36, 46},
         std::vector<double>(5, EdgedRow)},
    };
    for (const TraceRow& row : rows) {
        ExpectTrace(row);
    }
}

TEST(TraceCurve, TakesTheRunNearestThePreviousPoint) {
    // Two lines joined at column 59: one along row 2, one falling from row 25 to row 8. Near
    // column 0 the first lies nearer the clicked row, but the points follow the clicked line out
    // from the click.
    {
        Raster r(60, 30);
        auto falling = [](std::int32_t c) { return 25 - (17 * c + 29) / 59; };
        r.Row(2, 0, 59, Red);
        r.Column(59, 2, 8, Red);
        for (std::int32_t c = 0; c < 60; ++c) {
            r.Set(c, falling(c), Red);
        }
        const std::vector<TracedPoint> points = TraceCurve(r.Source(), 55, falling(55));
        ASSERT_EQ(Columns(points), (std::vector<double>{0, 10, 20, 30, 40, 50}));
        for (const TracedPoint& p : points) {
            EXPECT_EQ(p.row, falling(std::int32_t(p.column))) << p.column;
        }
    }
    // A curve that runs right along row 5, turns down at column 59 and comes back along row 20.
    Raster r(60, 30);
    r.Row(5, 0, 59, Red);
    r.Column(59, 5, 20, Red);
    r.Row(20, 0, 59, Red);
    for (const std::int32_t clicked : {5, 20}) {
        const std::vector<TracedPoint> points = TraceCurve(r.Source(), 30, clicked);
        EXPECT_EQ(Columns(points), (std::vector<double>{0, 10, 20, 30, 40, 50}));
        EXPECT_EQ(Rows(points), std::vector<double>(6, clicked)) << "clicked row " << clicked;
    }
}

TEST(TraceCurve, StopsAtThePicturesEdgesAndAtTheRegionLimit) {
    Raster r(100, 100);
    for (std::int32_t row = 40; row < 60; ++row) {
        r.Row(row, 0, 99, Red);
    }
    const std::vector<TracedPoint> whole = TraceCurve(r.Source(), 50, 50, {25});
    EXPECT_EQ(Columns(whole), (std::vector<double>{0, 25, 50, 75}));
    EXPECT_EQ(Rows(whole), std::vector<double>(4, 49.5));

    const std::vector<TracedPoint> limited = TraceCurve(r.Source(), 50, 50, {1, 50});
    ASSERT_FALSE(limited.empty());
    EXPECT_LT(limited.back().column - limited.front().column, 50);
}

TEST(TraceCurve, ReadsOnlyTheCurvesNeighbourhood) {
    Raster r(2000, 2000);
    r.Row(1000, 900, 1100, Red);
    const std::vector<TracedPoint> points = TraceCurve(r.Source(), 1000, 1000);
    EXPECT_EQ(points.size(), 21u);
    EXPECT_LT(r.pixelsRead, 2000 * 2000 / 20);
}

} // namespace
} // namespace zelmora
