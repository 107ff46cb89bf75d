/*
 * Checks how four corner points are placed, picked, moved and hit on a 640 x 480 picture. The
 * tests fill a CornerHandles point by point or with four ready corners, then read it back through
 * its corners, its picked index or a press in view coordinates. Positions past an edge are
 * expected back on the last pixel inside it.
 */
#include "core/straighten/CornerHandles.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

void ExpectAt(FramePoint found, double column, double row, const char* name) {
    EXPECT_DOUBLE_EQ(found.column, column) << name;
    EXPECT_DOUBLE_EQ(found.row, row) << name;
}

TEST(CornerHandles, CornersPlacedByHandInAnyOrderComeInOrderOnThePicture) {
    CornerHandles handles(640, 480);
    EXPECT_FALSE(handles.Complete());
    handles.Place({580, 430});
    handles.Place({80, 60});
    handles.Place({700, 50}); // beyond the right edge
    EXPECT_EQ(handles.Count(), 3u);
    handles.PickNext(); // nothing to pick before all are placed
    EXPECT_FALSE(handles.Picked());
    handles.Place({75, 425});
    handles.Place({1, 1}); // a fifth is not taken
    ASSERT_TRUE(handles.Complete());
    ExpectAt(handles.Corners()[0], 80, 60, "top left");
    ExpectAt(handles.Corners()[1], 639, 50, "top right");
    ExpectAt(handles.Corners()[2], 580, 430, "bottom right");
    ExpectAt(handles.Corners()[3], 75, 425, "bottom left");
}

TEST(CornerHandles, APressTakesTheNearestHandleWhereTheViewDrawsIt) {
    const CornerHandles handles({FramePoint{80.4, 59.6}, {84, 62}, {580, 430}, {75, 425}}, 640,
                                480);
    // At 200 %, scrolled: picture pixel (80, 60) is drawn at view pixel (161, 121).
    const ViewTransform view(Zoom(2, 1), {100, 50});
    // The second handle, (84, 62), is drawn at (169, 125). The press at (166, 123) is 5.4 view
    // pixels from the first handle and 3.6 from the second: both are in reach, so the nearer must
    // win. A press 6 pixels away still takes a handle, one 7 away does not.
    const struct {
        const char* name;
        ViewPoint at;
        std::optional<std::size_t> handle;
    } rows[] = {
        {"on the first", {161, 121}, 0},      {"six pixels off it", {155, 121}, 0},
        {"nearer the second", {166, 123}, 1}, {"seven pixels off both", {154, 121}, std::nullopt},
        {"on the third", {1161, 861}, 2},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(handles.HandleAt(view, row.at), row.handle) << row.name;
    }
}

TEST(CornerHandles, TheKeyboardPicksHandlesRoundAndMovesThemOnThePicture) {
    CornerHandles handles({FramePoint{80, 60}, {580, 58}, {582, 430}, {2, 425}}, 640, 480);
    // With nothing picked yet, stepping back starts at the last handle.
    handles.PickPrevious();
    EXPECT_EQ(handles.Picked(), 3u);
    // Each axis is limited on its own: 2 - 10 stops at column 0 while the row still goes from 425
    // to 426.
    handles.MovePicked(-10, 1);
    ExpectAt(handles.Corners()[3], 0, 426, "moved to the left edge");
    handles.PickNext();
    EXPECT_EQ(handles.Picked(), 0u);
    handles.MovePicked(0.5, -1);
    ExpectAt(handles.Corners()[0], 80.5, 59, "moved");
    handles.Pick(2);
    handles.PickNext();
    handles.PickNext();
    EXPECT_EQ(handles.Picked(), 0u);
    // Move names its handle, so it does not depend on handle 0 being the picked one.
    handles.Move(1, {700, -3});
    ExpectAt(handles.Corners()[1], 639, 0, "dragged off the picture");
}

} // namespace
} // namespace zelmora
