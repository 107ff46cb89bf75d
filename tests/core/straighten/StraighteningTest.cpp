/*
 * Checks the plan that turns or warps a marked frame upright: its size, its margins, its mappings
 * and the cases it refuses. Four corners, clockwise from the top left, go into Plan; the step that
 * comes back holds those corners, the upright frame and the new picture's size, and its mappings
 * and marker conversions are worked out from these. Most tests start from a frame turned by a
 * known angle, so the right answer is known in advance.
 */
#include "core/straighten/Straightening.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace zelmora {
namespace {

using Quad = std::array<FramePoint, 4>;

// A 500 x 370 frame at (80, 58) of a 640 x 480 picture, turned by `degrees` about the picture's
// centre.
Quad TurnedFrame(double degrees) {
    // Rows grow downwards, so a positive angle turns clockwise on the screen. At 10 degrees the
    // top left corner (80, 58) goes to about (115.2, 19.1).
    const double t = degrees * M_PI / 180;
    auto at = [t](double column, double row) {
        const double c = column - 320;
        const double r = row - 240;
        return FramePoint{320 + std::cos(t) * c - std::sin(t) * r,
                          240 + std::sin(t) * c + std::cos(t) * r};
    };
    return {at(80, 58), at(580, 58), at(580, 428), at(80, 428)};
}

void ExpectNear(FramePoint found, FramePoint expected, double tolerance, const std::string& name) {
    EXPECT_NEAR(found.column, expected.column, tolerance) << name;
    EXPECT_NEAR(found.row, expected.row, tolerance) << name;
}

Quad FrameCorners(const Straightening& step) {
    // The corners come in the same clockwise order as the step's own, so index i means the same
    // corner in both.
    const Straightening::Upright& f = step.frame;
    return {FramePoint{double(f.left), double(f.top)},
            {double(f.right), double(f.top)},
            {double(f.right), double(f.bottom)},
            {double(f.left), double(f.bottom)}};
}

TEST(Straightening, ATurnedFrameIsTurnedBackWithItsSizeAndThePictureAroundIt) {
    for (const double degrees : {1.0, -3.0, 10.0}) {
        const std::string name = std::to_string(degrees) + " degrees";
        const std::optional<Straightening> step =
            Straightening::Plan(TurnedFrame(degrees), 640, 480);
        ASSERT_TRUE(step) << name;
        EXPECT_TRUE(step->rotation) << name;
        // The frame is 580 - 80 = 500 wide and 428 - 58 = 370 high before it is turned, and
        // turning back must not rescale it.
        EXPECT_EQ(step->frame.right - step->frame.left, 500) << name;
        EXPECT_EQ(step->frame.bottom - step->frame.top, 370) << name;
        const std::optional<Homography> there = step->ToStraightened();
        ASSERT_TRUE(there) << name;
        EXPECT_TRUE(there->IsSimilarity()) << name;
        for (std::size_t i = 0; i < 4; ++i) {
            ExpectNear(there->Map(step->corners[i]), FrameCorners(*step)[i], 1e-6, name);
        }
        // The new picture is just large enough for every pixel of the old one.
        double least[2] = {1e9, 1e9};
        // The old picture's outer pixel edges, half a pixel beyond the outermost centres, are
        // mapped and their bounding box is taken. The box must match the new picture's pixel
        // range, 0 to width - 1 and 0 to height - 1, with one pixel allowed for the half pixel at
        // the edge and for rounding to whole sizes.
        double most[2] = {-1e9, -1e9};
        for (const FramePoint& edge :
             Quad{FramePoint{-0.5, -0.5}, {639.5, -0.5}, {639.5, 479.5}, {-0.5, 479.5}}) {
            const FramePoint p = there->Map(edge);
            least[0] = std::min(least[0], p.column);
            least[1] = std::min(least[1], p.row);
            most[0] = std::max(most[0], p.column);
            most[1] = std::max(most[1], p.row);
        }
        EXPECT_NEAR(least[0], 0, 1) << name;
        EXPECT_NEAR(least[1], 0, 1) << name;
        EXPECT_NEAR(most[0], step->width - 1, 1) << name;
        EXPECT_NEAR(most[1], step->height - 1, 1) << name;
    }
}

TEST(Straightening, CornersAPixelOffAreStillATurnAndAPerspectiveIsWarped) {
    Quad nearly = TurnedFrame(1);
    // Hand-placed corners are rarely exact. Errors of about a pixel must still count as a plain
    // turn, as a warp would bend the picture to fit them.
    nearly[0].column += 1;
    nearly[2].row -= 0.8;
    const std::optional<Straightening> turned = Straightening::Plan(nearly, 640, 480);
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->rotation);

    // Here opposite sides differ by about 40 pixels, far more than a turn could explain.
    const Quad photographed{FramePoint{92.4, 71.8}, {571.2, 50.3}, {590.6, 440.1}, {70.5, 418.9}};
    const std::optional<Straightening> warped = Straightening::Plan(photographed, 640, 480);
    ASSERT_TRUE(warped);
    EXPECT_FALSE(warped->rotation);
    const std::optional<Homography> there = warped->ToStraightened();
    ASSERT_TRUE(there);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(there->Map(photographed[i]), FrameCorners(*warped)[i], 1e-6, "perspective");
    }
    // The frame is about its own size: the means of its opposite sides.
    EXPECT_EQ(warped->frame.right - warped->frame.left, 500);
    // The left side is about 347.8 long and the right 390.3, a mean of 369. The top, 479.3, and
    // the bottom, 520.5, give the width of 500 in the same way.
    EXPECT_EQ(warped->frame.bottom - warped->frame.top, 369);
}

TEST(Straightening, TheNewPictureShowsHalfTheFrameAroundItAtMost) {
    // A small frame in a large picture: the rest of the picture is left out.
    const Quad small{FramePoint{1000, 1000}, {1100, 1001}, {1099, 1081}, {999, 1080}};
    const std::optional<Straightening> step = Straightening::Plan(small, 4000, 3000);
    ASSERT_TRUE(step);
    // The frame is about 100 x 80, so margins of half its size, 50 at each side and 40 above and
    // below, make 200 x 160 with the frame starting at (50, 40).
    EXPECT_NEAR(step->width, 200, 2);
    EXPECT_NEAR(step->height, 160, 2);
    EXPECT_NEAR(step->frame.left, 50, 1);
    EXPECT_NEAR(step->frame.top, 40, 1);
}

TEST(Straightening, CornersThatMakeNoFrameGiveNone) {
    // A sound frame is the base for most rows, so each of those fails for its one altered corner
    // or changed order. In the last row the sides narrow from 560 to 40 pixels and would meet near
    // row 77, inside the picture, so what lies above cannot be given a finite place.
    const Quad sound = TurnedFrame(2);
    const struct {
        const char* name;
        Quad corners;
    } rows[] = {
        {"a side shorter than 8 pixels",
         {FramePoint{100, 100}, {107, 100}, {107, 300}, {100, 300}}},
        {"sides that cross", {sound[0], sound[2], sound[1], sound[3]}},
        {"the other way round", {sound[0], sound[3], sound[2], sound[1]}},
        {"a corner pushed inside", {sound[0], sound[1], FramePoint{200, 150}, sound[3]}},
        {"a corner not a number", {sound[0], sound[1], FramePoint{NAN, 400}, sound[3]}},
        {"a perspective that takes part of the margin to infinity",
         {FramePoint{300, 100}, {340, 100}, {600, 400}, {40, 400}}},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(Straightening::Plan(row.corners, 640, 480)) << row.name;
    }
}

TEST(Straightening, AKeptStepThatCannotBeRedoneHasNoMapping) {
    // ToOriginal works from the values the step holds at the time of the call, so each copy below
    // spoils one of them while the sound step stays as the control.
    const Straightening sound = *Straightening::Plan(TurnedFrame(2), 640, 480);
    ASSERT_TRUE(sound.ToOriginal());
    Straightening crossed = sound;
    std::swap(crossed.corners[1], crossed.corners[2]);
    Straightening flat = sound;
    flat.frame.bottom = flat.frame.top;
    Straightening empty = sound;
    empty.width = 0;
    // A strong perspective, and a new picture reaching down past the line it takes to infinity.
    const std::optional<Straightening> strong =
        Straightening::Plan({FramePoint{170, 100}, {470, 100}, {600, 400}, {40, 400}}, 640, 480);
    ASSERT_TRUE(strong);
    // The sides widen from 300 to 560 pixels over the frame's height, so the divisor of the
    // mapping falls from 1 to 0.54 there and reaches zero about 2.15 frame heights below the
    // frame's top. The doubled picture goes past that.
    Straightening beyond = *strong;
    beyond.height *= 2;
    for (const auto& [name, step] :
         {std::pair{"corners that cross", crossed}, std::pair{"a frame without height", flat},
          std::pair{"no pixels", empty}, std::pair{"pixels beyond the vanishing line", beyond}}) {
        EXPECT_FALSE(step.ToOriginal()) << name;
    }
}

TEST(Straightening, MarkersAreCarriedWhereTheyCrossTheAxesAndBack) {
    const Quad corners = TurnedFrame(2);
    const Straightening step = *Straightening::Plan(corners, 640, 480);
    // Markers at the frame's corners as the old picture shows them: x along the bottom side, y
    // along the left one; the x maximum unset.
    const std::array<std::int32_t, 4> markers{std::int32_t(std::lround(corners[3].column)), -1,
                                              std::int32_t(std::lround(corners[3].row)),
                                              std::int32_t(std::lround(corners[0].row))};
    // A marker is just a column or a row, but in a turned picture an axis has no single one: at 2
    // degrees the left side drifts about 13 columns over its 370 rows. Each marker is therefore
    // carried at the point where it crosses its axis. An unset marker, -1, must come through as it
    // is.
    const std::array<std::int32_t, 4> carried = step.MarkersToStraightened(markers);
    EXPECT_NEAR(carried[0], step.frame.left, 1);
    EXPECT_EQ(carried[1], -1);
    EXPECT_NEAR(carried[2], step.frame.bottom, 1);
    EXPECT_NEAR(carried[3], step.frame.top, 1);
    // The way back takes the original picture's size as well. Markers are whole pixels and are
    // rounded in each direction, hence the tolerance of one.
    const std::array<std::int32_t, 4> back = step.MarkersToOriginal(carried, 640, 480);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(back[i], markers[i], 1) << i;
    }
}

TEST(Straightening, CornersInAnyOrderAreTakenFromTheTopLeftClockwise) {
    // At 20 degrees the top left corner, near column 157, is no longer the leftmost: the bottom
    // left one is near column 30. Sorting by column alone would mix them up.
    const Quad turned = TurnedFrame(20);
    for (const Quad& shuffled : {Quad{turned[2], turned[0], turned[3], turned[1]},
                                 Quad{turned[3], turned[2], turned[1], turned[0]}, turned}) {
        const Quad ordered = Straightening::InOrder(shuffled);
        for (std::size_t i = 0; i < 4; ++i) {
            // A tolerance of zero, because the corners may only change places, not values.
            ExpectNear(ordered[i], turned[i], 0, "corner " + std::to_string(i));
        }
    }
}

} // namespace
} // namespace zelmora
