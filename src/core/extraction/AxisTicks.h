#pragma once

#include "core/extraction/PlotFrame.h"
#include "core/extraction/RgbTiles.h"

#include <cstdint>
#include <vector>

namespace zelmora {

// Which axis of a plot frame: the x axis along its bottom side, the y axis along its left one.
enum class Axis { X, Y };

// Where a picture position lies in an axis's own terms: `along` the side (a column for the x
// axis, a row for the y axis) and `out`, the distance from the side's centre line away from the
// plot (down for the x axis, left for the y axis), and back.
struct AxisGeometry {
    Axis axis;
    FrameSide side;
    // The widths of the sides that meet it at its first and its last end.
    double fromWidth = 0;
    double toWidth = 0;

    double CentreAt(double along) const; // the side's centre line across it, at `along`
    double From() const;                 // the side's first and last along positions
    double To() const;
    // The picture pixel at a position along the side, `out` pixels outwards from its centre line.
    std::int32_t Column(double along, double out) const;
    std::int32_t Row(double along, double out) const;
};

AxisGeometry GeometryOf(const PlotFrame& frame, Axis axis);

// The ticks along an axis: short marks across its side, drawn outwards, inwards or both (grid
// lines from the side, dashed ones too, count as inward ticks), looked for from the first pixels
// the side's line leaves clear on either side. Where the side ends at a drawn side, that side's
// line blurs a tick into it: a tick found there is taken at the corner itself, and the corner is a
// tick even where none is found.
struct AxisTicks {
    // The ticks' centres along the side, in pixels between pixels, in order.
    std::vector<double> positions;
    // How long each tick is, out and in together (up to a limit): a labelled tick is longer than
    // the unlabelled ones beside it.
    std::vector<double> lengths;
    // How far the longest tick reaches out from the side's centre line.
    double reach = 0;
};

AxisTicks FindAxisTicks(RgbTiles& tiles, Rgb background, const AxisGeometry& geometry);

} // namespace zelmora
