/*
 * Checks how picture pixels and view pixels convert into each other under a zoom and a scroll
 * offset. ToView and ToPicture work as a pair that ignores the scroll, while ToVisible and
 * VisiblePicture take it into account. Fixed rows pin down the rounding with worked numbers, then
 * a sweep over several zooms tests that the separate conversions agree with one another. The last
 * tests cover coordinates at the 32-bit limits and the box left visible after scrolling. Right and
 * bottom edges of a box are one past its last pixel.
 */
#include "core/ViewTransform.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace zelmora {
namespace {

// Mixes reductions, the identity and enlargements. 239/1500 and 1000/7 do not divide evenly, so
// they can expose two conversions that round differently.
const std::vector<Zoom>& Zooms() {
    static const std::vector<Zoom> zooms{Zoom(1, 20), Zoom(1, 8),   Zoom(239, 1500), Zoom(1, 3),
                                         Zoom(2, 3),  Zoom(),       Zoom(3, 2),      Zoom(4, 1),
                                         Zoom(16, 1), Zoom(1000, 7)};
    return zooms;
}

TEST(ViewTransform, At100PercentIsTheIdentityAndTheScrollOffset) {
    const ViewTransform view(Zoom(), {300, 200});
    for (const ViewPixel pixel : {ViewPixel{0, 0}, ViewPixel{5, 7}, ViewPixel{2999, 1999}}) {
        EXPECT_EQ(view.ToView(pixel), (ViewPoint{pixel.column, pixel.row}));
        EXPECT_EQ(view.ToPicture({pixel.column, pixel.row}), pixel);
    }
    // The scroll is subtracted here: 305 - 300 = 5 and 207 - 200 = 7.
    EXPECT_EQ(view.ToVisible({305, 207}), (ViewPoint{5, 7}));
    EXPECT_EQ(view.ViewSize(3000, 2000), (ViewPoint{3000, 2000}));
    EXPECT_EQ(view.VisiblePicture(956, 582), (PixelBox{300, 200, 1256, 782}));
    EXPECT_EQ(view.PictureShownIn({10, 20, 30, 40}), (PixelBox{10, 20, 30, 40}));
}

// Enlarged, a picture pixel is a block of view pixels, drawn at the block's centre; reduced, a
// view pixel shows the pixel under its centre and a pixel is drawn where its centre falls.
TEST(ViewTransform, MapsThroughThePixelCentres) {
    const struct {
        const char* name;
        Zoom zoom;
        std::int64_t view;
        std::int32_t shows;
        std::int32_t pixel;
        std::int64_t drawnAt;
    } rows[] = {
        {"400 %: view 12..15 show pixel 3", Zoom(4, 1), 12, 3, 3, 14},
        {"400 %: the block's last view pixel", Zoom(4, 1), 15, 3, 0, 2},
        {"150 %: pixel 1 covers view 1 and 2", Zoom(3, 2), 2, 1, 1, 2},
        {"150 %: pixel 2 covers view 3 alone", Zoom(3, 2), 3, 2, 2, 3},
        {"12.5 %: view 0 shows pixel 4 of 0..7", Zoom(1, 8), 0, 4, 7, 0},
        {"12.5 %: pixel 8 starts view 1", Zoom(1, 8), 1, 12, 8, 1},
        {"1600 %", Zoom(16, 1), 31, 1, 1, 24},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ViewTransform view(row.zoom, {});
        EXPECT_EQ(view.ToPicture({row.view, row.view}), (ViewPixel{row.shows, row.shows}));
        EXPECT_EQ(view.ToView({row.pixel, row.pixel}), (ViewPoint{row.drawnAt, row.drawnAt}));
    }
}

// At every zoom: the view pixels show the picture's pixels in order, a pixel is drawn on a view
// pixel that shows it unless the view reduces, the view's size ends where the picture does, and
// the boxes asked for hold what they promise.
TEST(ViewTransform, ItsMappingsAgreeAtEveryZoom) {
    for (const Zoom& zoom : Zooms()) {
        SCOPED_TRACE(zoom.Percent());
        const ViewTransform view(zoom, {});
        std::int32_t previous = view.ToPicture({0, 0}).column;
        for (std::int64_t v = 1; v < 2000; ++v) {
            const std::int32_t shown = view.ToPicture({v, 0}).column;
            ASSERT_GE(shown, previous);
            previous = shown;
        }
        for (std::int32_t p = 0; p < 300; ++p) {
            const std::int64_t at = view.ToView({p, 0}).x;
            // A reduced view pixel stands for several picture pixels, so the round trip cannot
            // return each of them: at 1/8, pixel 7 is drawn at 0, which shows pixel 4.
            if (!zoom.Reduces()) {
                ASSERT_EQ(view.ToPicture({at, 0}).column, p) << p;
            }
            // Checked one way only: a pixel drawn at 34..65 must be in the box, but the box may
            // hold more.
            const PixelBox near = view.PictureDrawnNear({40, 40, 60, 60}, 6);
            const bool drawnNear = at >= 40 - 6 && at < 60 + 6;
            if (drawnNear) {
                ASSERT_TRUE(p >= near.left && p < near.right) << p;
            }
        }
        // At 1/8, 37 pixels need 5 view pixels: number 4 shows pixel 36, number 5 would show 44.
        const ViewPoint size = view.ViewSize(37, 1);
        EXPECT_LT(view.ToPicture({size.x - 1, 0}).column, 37);
        EXPECT_GE(view.ToPicture({size.x, 0}).column, 37);
        const PixelBox shown = view.PictureShownIn({50, 0, 90, 1});
        EXPECT_EQ(shown.left, view.ToPicture({50, 0}).column);
        EXPECT_EQ(shown.right, view.ToPicture({89, 0}).column + 1);
    }
}

TEST(ViewTransform, KeepsFarPixelsExact) {
    const ViewTransform view(Zoom(16, 1), {});
    constexpr std::int32_t last = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(view.ToView({last, -last}),
              (ViewPoint{16 * std::int64_t{last} + 8, -16 * std::int64_t{last} + 8}));
    EXPECT_EQ(view.ToPicture({16 * std::int64_t{last} + 15, 0}), (ViewPixel{last, 0}));
    // 2^40 / 16 = 2^36 does not fit 32 bits, so the result stops at the type's limits instead of
    // wrapping.
    EXPECT_EQ(view.ToPicture({std::int64_t{1} << 40, -(std::int64_t{1} << 40)}),
              (ViewPixel{last, std::numeric_limits<std::int32_t>::min()}));
    // Rounds down, not towards zero; otherwise -1 / 16 would land on pixel 0 as well.
    EXPECT_EQ(view.ToPicture({-1, -16}), (ViewPixel{-1, -1}));
}

TEST(ViewTransform, TheVisiblePictureFollowsTheScrollAtAnyZoom) {
    // The last visible view column is 400 + 955 = 1355, which shows pixel 338, so the box ends at
    // 339.
    EXPECT_EQ(ViewTransform(Zoom(4, 1), {400, 800}).VisiblePicture(956, 582),
              (PixelBox{100, 200, 339, 346}));
    // From the centres: the left edge is (10 + 0.5) * 8 = 84, the right one (965 + 0.5) * 8 + 1 =
    // 7725.
    EXPECT_EQ(ViewTransform(Zoom(1, 8), {10, 0}).VisiblePicture(956, 582),
              (PixelBox{84, 4, 7725, 4653}));
    EXPECT_EQ(ViewTransform().VisiblePicture(0, 582), PixelBox{});
}

} // namespace
} // namespace zelmora
