/*
 * Looks up the plot frame around a pixel among the frames already kept, and searches the picture
 * itself only when none of them contains it.
 */
#include "core/extraction/PlotFrames.h"

#include <cmath>

namespace zelmora {

namespace {

double Area(const PlotFrame& frame) {
    // The shoelace formula over the four corners.
    const FramePoint corners[] = {frame.topLeft, frame.topRight, frame.bottomRight,
                                  frame.bottomLeft};
    // A 4 by 3 frame with its top left corner at the origin sums to 0 + 12 + 12 + 0 = 24, halved
    // to 12.
    double twice = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const FramePoint& p = corners[i];
        const FramePoint& q = corners[(i + 1) % 4];
        twice += p.column * q.row - q.column * p.row;
    }
    return std::abs(twice) / 2;
}

} // namespace

std::optional<PlotFrame> PlotFrames::Around(const PictureSource& picture, std::int32_t column,
                                            std::int32_t row) {
    const PlotFrame* largest = nullptr;
    for (const PlotFrame& frame : frames_) {
        if (frame.Contains(column, row) && (!largest || Area(frame) > Area(*largest))) {
            largest = &frame;
        }
    }
    if (largest) {
        return *largest;
    }
    std::optional<PlotFrame> found = FindPlotFrame(picture, column, row);
    if (found) {
        // A failed search leaves nothing behind, so asking again there repeats it.
        frames_.push_back(*found);
    }
    return found;
}

} // namespace zelmora
