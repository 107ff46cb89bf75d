#include "core/FitOverlay.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace zelmora {
namespace {

// Columns 127..227 are x 0..100 and rows 300..100 are y 0..100, so x lands on column 127 + x and
// y on row 300 - 2 y.
Calibration Scale() {
    return {.xMinPixel = 127,
            .xMaxPixel = 227,
            .yMinPixel = 300,
            .yMaxPixel = 100,
            .xMinValue = 0,
            .xMaxValue = 100,
            .yMinValue = 0,
            .yMaxValue = 100};
}

constexpr PixelBox View{0, 0, 956, 582};

TEST(FitOverlay, AFlatLineIsFiftyOneJoinedSamplesFromMarkerToMarker) {
    const FitOverlayShape shape = FitOverlay(Scale(), {}, {0, 50}, {}, View);
    ASSERT_EQ(shape.curve.size(), 51u);
    for (std::size_t i = 0; i <= 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shape.curve[i].column, 127 + 2 * static_cast<int>(i));
        EXPECT_EQ(shape.curve[i].row, 200);
        EXPECT_EQ(shape.curve[i].joined, i > 0);
    }
    EXPECT_TRUE(shape.dots.empty());
}

// A dot is left out when nothing of its 7 x 7 box would show in the view, and when the box would
// reach past the 32-bit coordinates (a point on the last column, 2147483647).
TEST(FitOverlay, DotsThatWouldNotShowAreLeftOut) {
    const struct {
        const char* name;
        float x, y;
        std::optional<PixelBox> box;
    } rows[] = {
        {"in the view", 0, 50, PixelBox{124, 197, 131, 204}},
        {"on the last 32-bit column", 2147483520.0f, 50, std::nullopt},
        {"right of the view", 1000, 50, std::nullopt},
        {"its right column on the view's first", -130, 50, PixelBox{-6, 197, 1, 204}},
        {"ending just left of the view", -131, 50, std::nullopt},
        {"its left column on the view's last", 831, 50, PixelBox{955, 197, 962, 204}},
        {"starting just right of the view", 832, 50, std::nullopt},
        {"its top row on the view's last", 50, -141, PixelBox{174, 579, 181, 586}},
        {"starting just below the view", 50, -142.5f, std::nullopt},
        {"far above the view", 50, 1.07e9f, std::nullopt},
        {"below the 32-bit rows", 50, -1.08e9f, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const FitOverlayShape shape =
            FitOverlay(Scale(), {}, {0, 50}, FitPointPixels(Scale(), {}, {row.x}, {row.y}), View);
        ASSERT_EQ(shape.dots.size(), row.box ? 1u : 0u);
        if (row.box) {
            EXPECT_TRUE(shape.dots.front() == *row.box)
                << shape.dots.front().left << "," << shape.dots.front().top << " "
                << shape.dots.front().right << "," << shape.dots.front().bottom;
        }
    }
    // The kept dots keep the order of their points.
    const FitOverlayShape shape =
        FitOverlay(Scale(), {}, {0, 50},
                   FitPointPixels(Scale(), {}, {20, 1000, 10, 5}, {50, 50, 50, -1.08e9f}), View);
    ASSERT_EQ(shape.dots.size(), 2u);
    EXPECT_EQ(shape.dots[0].left, 144);
    EXPECT_EQ(shape.dots[1].left, 134);
}

// y = 1.6e6 x (100 - x) reaches 4e9 at x = 50: rows beyond the 32-bit range between x = 8 and
// x = 92. The curve stops before them and starts again after them.
TEST(FitOverlay, ACurveBeyondThe32BitRowsBreaksAndStartsAgain) {
    const FitOverlayShape shape = FitOverlay(Scale(), {}, {-1.6e6, 1.6e8, 0}, {}, View);
    std::vector<std::int32_t> columns;
    std::vector<bool> joined;
    for (const CurveSample& sample : shape.curve) {
        columns.push_back(sample.column);
        joined.push_back(sample.joined);
    }
    EXPECT_EQ(columns, (std::vector<std::int32_t>{127, 129, 131, 133, 221, 223, 225, 227}));
    EXPECT_EQ(joined, (std::vector<bool>{false, true, true, true, false, true, true, true}));
    EXPECT_EQ(shape.curve.front().row, 300);
    EXPECT_LT(shape.curve[3].row, -1000000000);
}

// Zoomed, the curve's samples and the dots are drawn at the view pixels of their picture pixels.
TEST(FitOverlay, AZoomedViewDrawsTheOverlayAtItsViewPixels) {
    const ViewTransform view(Zoom(4, 1), {});
    const FitOverlayShape shape = FitOverlay(
        Scale(), {}, {0, 50}, FitPointPixels(Scale(), {}, {20}, {50}), {0, 0, 4000, 2000}, view);
    ASSERT_EQ(shape.curve.size(), 51u);
    for (std::size_t i = 0; i <= 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shape.curve[i].column, 4 * (127 + 2 * static_cast<int>(i)) + 2);
        EXPECT_EQ(shape.curve[i].row, 4 * 200 + 2);
    }
    ASSERT_EQ(shape.dots.size(), 1u);
    EXPECT_TRUE(shape.dots.front() ==
                (PixelBox{4 * 147 + 2 - 3, 4 * 200 + 2 - 3, 4 * 147 + 2 + 4, 4 * 200 + 2 + 4}));
}

// At 1600 % the parabola above leaves the 32-bit rows of the view sooner than the picture's: the
// segments that cross the edge are cut there, along their own line, and the curve comes back in
// the same way.
TEST(FitOverlay, AnEnlargedCurveIsCutAtThe32BitEdge) {
    const std::vector<double> parabola{-1.6e6, 1.6e8, 0};
    const FitOverlayShape unzoomed = FitOverlay(Scale(), {}, parabola, {}, View);
    const ViewTransform view(Zoom(16, 1), {});
    const FitOverlayShape shape = FitOverlay(Scale(), {}, parabola, {}, View, view);
    ASSERT_EQ(shape.curve.size(), 4u);
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::min();
    auto crossing = [&view](const CurveSample& inside, const CurveSample& outside) {
        const ViewPoint from = view.ToView({inside.column, inside.row});
        const ViewPoint to = view.ToView({outside.column, outside.row});
        return double(from.x) +
               double(to.x - from.x) * (double(top) - double(from.y)) / double(to.y - from.y);
    };
    EXPECT_EQ(shape.curve[0].column, 16 * 127 + 8);
    EXPECT_FALSE(shape.curve[0].joined);
    EXPECT_EQ(shape.curve[1].row, top);
    EXPECT_TRUE(shape.curve[1].joined);
    EXPECT_NEAR(shape.curve[1].column, crossing(unzoomed.curve[0], unzoomed.curve[1]), 1);
    EXPECT_EQ(shape.curve[2].row, top);
    EXPECT_FALSE(shape.curve[2].joined);
    EXPECT_NEAR(shape.curve[2].column, crossing(unzoomed.curve.back(), unzoomed.curve[6]), 1);
    EXPECT_EQ(shape.curve[3].column, 16 * 227 + 8);
    EXPECT_TRUE(shape.curve[3].joined);
}

} // namespace
} // namespace zelmora
