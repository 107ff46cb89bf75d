#include "core/extraction/SymbolFinder.h"

#include "core/extraction/Raster.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace zelmora {
namespace {

const Rgb Blue{31, 119, 180};

// A symbol's shape around its centre (0, 0), in pixels: whether a point lies on it.
using Shape = std::function<bool(double dx, double dy)>;

// The outline of a convex shape `width` pixels wide: inside it, but not inside it shrunk by that.
Shape Hollow(const std::function<double(double dx, double dy)>& extent, double size, double width) {
    return [=](double dx, double dy) {
        const double e = extent(dx, dy);
        return e <= size / 2 && e > size / 2 - width;
    };
}

double Round(double dx, double dy) {
    return std::hypot(dx, dy);
}
double Square(double dx, double dy) {
    return std::max(std::abs(dx), std::abs(dy));
}
double Diamond(double dx, double dy) {
    return std::abs(dx) + std::abs(dy);
}

// Two strokes `width` wide and `size` long through the centre, turned by `turn` radians: a plus,
// or a cross.
Shape Strokes(double size, double width, double turn) {
    return [=](double dx, double dy) {
        const double c = std::cos(turn);
        const double s = std::sin(turn);
        const double u = c * dx + s * dy;
        const double v = -s * dx + c * dy;
        return (std::abs(u) <= size / 2 && std::abs(v) <= width / 2) ||
               (std::abs(v) <= size / 2 && std::abs(u) <= width / 2);
    };
}

// A triangle pointing up, its box `size` square, centred on the box's middle.
Shape Triangle(double size) {
    return [=](double dx, double dy) {
        const double h = size / 2;
        return dy <= h && dy >= -h && std::abs(dx) <= (dy + h) / 2;
    };
}

void Draw(Raster& r, const Shape& shape, double column, double row, Rgb colour) {
    r.Cover([&](double c, double w) { return shape(c - column, w - row); },
            std::int32_t(column) - 12, std::int32_t(row) - 12, std::int32_t(column) + 12,
            std::int32_t(row) + 12, colour);
}

// Where the symbols are drawn, between pixels: apart from each other, and a touching pair.
const std::vector<TracedPoint> Places{{30.3, 40.7},   {62.55, 101.2},  {95.8, 30.45},
                                      {131.1, 77.9},  {170.65, 120.3}, {205.2, 48.6},
                                      {110.4, 131.7}, {119.4, 131.7}};

TEST(SymbolFinder, FindsEverySymbolOfTheShapeAtItsCentreBetweenPixels) {
    struct Row {
        const char* name;
        Shape shape;
        double error; // how far from its centre a symbol may be found
    };
    // A triangle's centre is the middle of its box, not its centroid: read from the faint apex,
    // it is known less well.
    const Row rows[] = {
        {"filled circle", [](double dx, double dy) { return Round(dx, dy) <= 4.5; }, 0.2},
        {"hollow square", Hollow(Square, 7, 1.4), 0.2},
        {"hollow circle", Hollow(Round, 15, 1.4), 0.2},
        {"filled triangle", Triangle(12), 0.35},
        {"hollow diamond", Hollow(Diamond, 8, 1.4), 0.2},
        {"cross", Strokes(10, 1.4, M_PI / 4), 0.2},
        {"plus", Strokes(14, 1.4, 0), 0.2},
        {"filled square, 5 pixels", [](double dx, double dy) { return Square(dx, dy) <= 2.5; },
         0.2},
    };
    for (const Row& row : rows) {
        Raster r(240, 160);
        for (const TracedPoint& p : Places) {
            Draw(r, row.shape, p.column, p.row, Blue);
        }
        const std::optional<std::vector<TracedPoint>> found =
            FindSymbols(r.Source(), std::int32_t(std::lround(Places[0].column)),
                        std::int32_t(std::lround(Places[0].row)), std::nullopt);
        ASSERT_TRUE(found) << row.name;
        std::vector<TracedPoint> expected = Places;
        std::sort(expected.begin(), expected.end(),
                  [](TracedPoint a, TracedPoint b) { return a.column < b.column; });
        ASSERT_EQ(found->size(), expected.size()) << row.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_LT(std::hypot((*found)[i].column - expected[i].column,
                                 (*found)[i].row - expected[i].row),
                      row.error)
                << row.name << ", symbol " << i;
        }
    }
}

// Circles among squares of their colour, a framed legend box holding a circle and its text, and
// a curve beside them; a click on a circle finds the circles outside the legend only, and a click
// on the curve, on a dash or on nothing finds no symbol.
TEST(SymbolFinder, LeavesOutOtherShapesTheLegendAndCurves) {
    Raster r(300, 200);
    const Shape circle = [](double dx, double dy) { return Round(dx, dy) <= 4.5; };
    const Shape square = [](double dx, double dy) { return Square(dx, dy) <= 4.5; };
    const Shape hollow = Hollow(Round, 9, 1.4);
    const std::vector<TracedPoint> circles{{30.2, 30.6}, {80.5, 60.1}, {130.7, 30.3}};
    for (const TracedPoint& p : circles) {
        Draw(r, circle, p.column, p.row, Blue);
    }
    Draw(r, square, 55.4, 90.6, Blue);
    Draw(r, hollow, 105.5, 90.5, Blue);
    // The legend: a grey frame with a circle and a bar of text beside it.
    const Rgb frameGrey{204, 204, 204};
    r.Line(190, 20, 290, 20, 1, frameGrey);
    r.Line(190, 50, 290, 50, 1, frameGrey);
    r.Line(190, 20, 190, 50, 1, frameGrey);
    r.Line(290, 20, 290, 50, 1, frameGrey);
    Draw(r, circle, 205.3, 35.4, Blue);
    r.Line(220, 35, 280, 35, 3, Black);
    // A curve of the colour, solid, and dashed.
    r.Line(20, 150, 280, 130, 1.5, Blue);
    for (double c = 20; c < 280; c += 12) {
        r.Line(c, 180, c + 6, 178, 1.5, Blue);
    }
    const std::optional<std::vector<TracedPoint>> found =
        FindSymbols(r.Source(), 30, 31, std::nullopt);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), circles.size());
    for (std::size_t i = 0; i < circles.size(); ++i) {
        EXPECT_NEAR((*found)[i].column, circles[i].column, 0.25) << i;
        EXPECT_NEAR((*found)[i].row, circles[i].row, 0.25) << i;
    }
    struct Row {
        const char* name;
        std::int32_t column;
        std::int32_t row;
    };
    const Row rows[] = {
        {"the curve", 150, 140},
        {"a dash", 23, 179},
        {"nothing", 150, 100},
        {"outside the picture", -1, 100},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(FindSymbols(r.Source(), row.column, row.row, std::nullopt)) << row.name;
    }
}

} // namespace
} // namespace zelmora
