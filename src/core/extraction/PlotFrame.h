#pragma once

#include "core/PictureSource.h"

#include <cstdint>
#include <optional>

namespace zelmora {

struct FramePoint {
    double column = 0;
    double row = 0;
};

// One side of a plot frame: the centre line of a straight line of the picture from one corner to
// the next, tilted as the picture shows it. A side that the picture does not draw (a chart with
// only its left and bottom axes) lies where the drawn sides end, and has no width.
struct FrameSide {
    FramePoint from;
    FramePoint to;
    double width = 0;
    bool drawn = false;
};

// The frame or axis lines around a part of the picture where a chart is plotted. The left and
// right sides run from top to bottom, the top and bottom ones from left to right; each corner is
// where its two sides meet. A rotated scan tilts the sides, a photographed page may make them
// meet at other angles than right ones: the sides are lines of their own, not a rectangle.
struct PlotFrame {
    FrameSide left;
    FrameSide top;
    FrameSide right;
    FrameSide bottom;
    FramePoint topLeft;
    FramePoint topRight;
    FramePoint bottomRight;
    FramePoint bottomLeft;

    // Whether a position lies inside the frame, at least `margin` pixels clear of the inner edges
    // of its sides' lines.
    bool Contains(double column, double row, double margin = 0) const;
    // The columns of a row that Contains takes in, from `from` to `to`; false when it takes in
    // none of them.
    bool RowSpan(double row, double margin, double& from, double& to) const;
};

// The frame around picture pixel (column, row): the nearest straight lines on either side of it,
// nearly vertical ones left and right and nearly horizontal ones above and below, at which the
// lines of the other direction end (the frame's sides, not the grid lines that cross it). A side
// the picture does not draw is placed where the drawn sides end. Nothing when fewer than two
// sides that meet at a corner are drawn, or when the pixel lies outside the picture.
std::optional<PlotFrame> FindPlotFrame(const PictureSource& picture, std::int32_t column,
                                       std::int32_t row);

} // namespace zelmora
