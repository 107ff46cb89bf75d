#include "core/extraction/PlotFrame.h"
#include "core/extraction/PlotFrames.h"

#include "core/extraction/Raster.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace zelmora {
namespace {

// A chart frame from column 40 to 260 and row 20 to 180 of a 320 x 220 picture, turned by `turn`
// radians about its centre: its sides 3 pixels wide, outward ticks every 44 columns and 32 rows
// with a label block beyond each, and a grid at the ticks inside.
struct Chart {
    double turn = 0;
    bool box = true; // all four sides, else only the left and bottom axes
    bool grid = true;
    Rgb gridColour = Grid;
    double left = 40;
    double right = 260;

    FramePoint At(double column, double row) const {
        const double cc = (left + right) / 2;
        const double cr = 100;
        const double c = std::cos(turn);
        const double s = std::sin(turn);
        return {cc + c * (column - cc) - s * (row - cr), cr + s * (column - cc) + c * (row - cr)};
    }
    void Segment(Raster& r, double c0, double r0, double c1, double r1, double width,
                 Rgb colour) const {
        const FramePoint p = At(c0, r0);
        const FramePoint q = At(c1, r1);
        r.Line(p.column, p.row, q.column, q.row, width, colour);
    }
    void Draw(Raster& r) const {
        const double top = 20;
        const double bottom = 180;
        const double dx = (right - left) / 5;
        if (grid) {
            for (double c = left + dx; c < right - 1; c += dx) {
                Segment(r, c, top, c, bottom, 1, gridColour);
            }
            for (double row = top + 32; row < bottom - 1; row += 32) {
                Segment(r, left, row, right, row, 1, gridColour);
            }
        }
        Segment(r, left, top, left, bottom, 3, Black);
        Segment(r, left, bottom, right, bottom, 3, Black);
        if (box) {
            Segment(r, right, top, right, bottom, 3, Black);
            Segment(r, left, top, right, top, 3, Black);
        }
        for (double c = left; c <= right + 0.5; c += dx) {
            Segment(r, c, bottom, c, bottom + 5, 1, Black);
            Segment(r, c - 3, bottom + 13, c + 3, bottom + 13, 5, Black); // a tick label
        }
        for (double row = top; row <= bottom + 0.5; row += 32) {
            Segment(r, left - 5, row, left, row, 1, Black);
            Segment(r, left - 20, row, left - 13, row, 5, Black);
        }
    }
};

void ExpectNear(FramePoint found, FramePoint expected, const char* name, const char* corner) {
    EXPECT_NEAR(found.column, expected.column, 0.6) << name << ", " << corner;
    EXPECT_NEAR(found.row, expected.row, 0.6) << name << ", " << corner;
}

TEST(PlotFrame, FindsTheSidesWhereTheOtherLinesEndNotTheGrid) {
    struct Row {
        const char* name;
        Chart chart;
        FramePoint click;
    };
    const Row rows[] = {
        {"a box with a grey grid", {}, {150, 100}},
        {"a grid as black as the frame", {.gridColour = Black}, {150, 100}},
        {"clicked on a grid line", {}, {128, 84}},
        {"clicked next to the left side", {}, {43, 170}},
        {"no grid", {.grid = false}, {100, 60}},
        {"turned by 2 degrees", {.turn = 2 * M_PI / 180}, {150, 100}},
        {"turned by -3 degrees, black grid",
         {.turn = -3 * M_PI / 180, .gridColour = Black},
         {190, 130}},
    };
    for (const Row& row : rows) {
        Raster r(320, 220);
        row.chart.Draw(r);
        const std::optional<PlotFrame> frame =
            FindPlotFrame(r.Source(), std::int32_t(row.click.column), std::int32_t(row.click.row));
        ASSERT_TRUE(frame) << row.name;
        const Chart& c = row.chart;
        ExpectNear(frame->topLeft, c.At(c.left, 20), row.name, "top left");
        ExpectNear(frame->topRight, c.At(c.right, 20), row.name, "top right");
        ExpectNear(frame->bottomRight, c.At(c.right, 180), row.name, "bottom right");
        ExpectNear(frame->bottomLeft, c.At(c.left, 180), row.name, "bottom left");
        for (const FrameSide* side : {&frame->left, &frame->top, &frame->right, &frame->bottom}) {
            EXPECT_TRUE(side->drawn) << row.name;
            EXPECT_NEAR(side->width, 3, 0.6) << row.name;
        }
        EXPECT_TRUE(frame->Contains(row.click.column, row.click.row)) << row.name;
        EXPECT_FALSE(frame->Contains(c.At(c.left, 100).column, c.At(c.left, 100).row)) << row.name;
        EXPECT_FALSE(frame->Contains(c.At(150, 185).column, c.At(150, 185).row)) << row.name;
    }
}

TEST(PlotFrame, PlacesTheSidesThatAreNotDrawnWhereTheAxesEnd) {
    Raster r(320, 220);
    const Chart chart{.box = false, .grid = false};
    chart.Draw(r);
    const std::optional<PlotFrame> frame = FindPlotFrame(r.Source(), 150, 100);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->left.drawn);
    EXPECT_TRUE(frame->bottom.drawn);
    EXPECT_FALSE(frame->top.drawn);
    EXPECT_FALSE(frame->right.drawn);
    EXPECT_EQ(frame->top.width, 0);
    // The left axis ends at row 20, the bottom one at column 260, their ends round.
    EXPECT_NEAR(frame->topLeft.row, 20, 1.5);
    EXPECT_NEAR(frame->topRight.column, 260, 1.5);
    EXPECT_NEAR(frame->bottomLeft.column, 40, 0.6);
    EXPECT_NEAR(frame->bottomLeft.row, 180, 0.6);
}

// A large chart as a plotting program exports it: a grey grid every 40 pixels across the whole
// picture, past the two axes (left and bottom) by less than a tick's length, and one grid line
// that a curve drawn over it cut short at another grid line. The search reads the lines near the
// click and where they end, not the whole grid, and a grid line where one line stops is no side.
TEST(PlotFrame, ReadsOnlyThePartOfALargeGridItNeeds) {
    constexpr std::int32_t width = 2400;
    constexpr std::int32_t height = 1600;
    Raster r(width, height);
    for (std::int32_t c = 40; c < width; c += 40) {
        r.Column(c, c == 1240 ? 400 : 0, height - 1, Grid);
    }
    for (std::int32_t row = 40; row < height; row += 40) {
        r.Row(row, 0, width - 1, Grid);
    }
    r.Line(20, 0, 20, 1580, 2, Black);
    r.Line(20, 1580, width - 1, 1580, 2, Black);
    const std::optional<PlotFrame> frame = FindPlotFrame(r.Source(), 1250, 800);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->left.drawn);
    EXPECT_TRUE(frame->bottom.drawn);
    EXPECT_FALSE(frame->top.drawn);
    EXPECT_FALSE(frame->right.drawn);
    EXPECT_NEAR(frame->topLeft.column, 20, 0.6);
    EXPECT_NEAR(frame->topLeft.row, 0, 1.5);
    EXPECT_NEAR(frame->bottomRight.column, width - 1, 1.5);
    EXPECT_NEAR(frame->bottomRight.row, 1580, 0.6);
    EXPECT_LT(r.pixelsRead, std::int64_t(width) * height / 2);
}

// The frames found on a picture are kept: a point inside one is answered without reading the
// picture again, a point outside every kept frame is looked for, and Forget starts over.
TEST(PlotFrame, FramesKeptAnswerThePointsInsideThem) {
    Raster r(320, 220);
    Chart{.left = 20, .right = 150}.Draw(r);
    Chart{.left = 180, .right = 310}.Draw(r);
    const PictureSource source = r.Source();
    PlotFrames frames;
    ASSERT_TRUE(frames.Around(source, 100, 100));
    const std::int64_t once = r.pixelsRead;
    EXPECT_GT(once, 0);
    const std::optional<PlotFrame> again = frames.Around(source, 60, 150);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->topLeft.column, 20, 0.6);
    EXPECT_EQ(r.pixelsRead, once);
    const std::optional<PlotFrame> other = frames.Around(source, 250, 100);
    ASSERT_TRUE(other);
    EXPECT_NEAR(other->topLeft.column, 180, 0.6);
    EXPECT_GT(r.pixelsRead, once);
    const std::int64_t both = r.pixelsRead;
    EXPECT_FALSE(frames.Around(source, 165, 100));
    EXPECT_GT(r.pixelsRead, both);
    frames.Forget();
    const std::int64_t before = r.pixelsRead;
    ASSERT_TRUE(frames.Around(source, 100, 100));
    EXPECT_GT(r.pixelsRead, before);
}

TEST(PlotFrame, TakesThePanelAroundTheClickAndSaysWhenThereIsNone) {
    struct Row {
        const char* name;
        std::function<void(Raster&)> draw;
        FramePoint click;
        std::optional<double> left; // the left side's column; none: no frame
    };
    const Row rows[] = {
        {"the left of two panels",
         [](Raster& r) {
             Chart{.left = 20, .right = 150}.Draw(r);
             Chart{.left = 180, .right = 310}.Draw(r);
         },
         {100, 100},
         20.0},
        {"the right of two panels",
         [](Raster& r) {
             Chart{.left = 20, .right = 150}.Draw(r);
             Chart{.left = 180, .right = 310}.Draw(r);
         },
         {250, 100},
         180.0},
        {"a blank picture", [](Raster&) {}, {150, 100}, std::nullopt},
        {"only a left axis",
         [](Raster& r) { r.Line(40, 20, 40, 180, 3, Black); },
         {150, 100},
         std::nullopt},
        {"outside the frame", [](Raster& r) { Chart{}.Draw(r); }, {20, 100}, std::nullopt},
        {"outside the picture", [](Raster& r) { Chart{}.Draw(r); }, {-1, 100}, std::nullopt},
    };
    for (const Row& row : rows) {
        Raster r(320, 220);
        row.draw(r);
        const std::optional<PlotFrame> frame =
            FindPlotFrame(r.Source(), std::int32_t(row.click.column), std::int32_t(row.click.row));
        ASSERT_EQ(frame.has_value(), row.left.has_value()) << row.name;
        if (frame) {
            EXPECT_NEAR(frame->topLeft.column, *row.left, 0.6) << row.name;
        }
    }
}

} // namespace
} // namespace zelmora
