#pragma once

#include "core/extraction/CurvePath.h"
#include "core/extraction/PlotFrame.h"
#include "core/extraction/TraceTiles.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zelmora {

// The framed boxes drawn inside a plot frame (a legend's frame), found around the points asked
// about and kept for the next ones. The tiles, classified for a symbol's colour, tell what is
// drawn: every other colour, and its own but for the faintest blends with the background.
class LegendBoxes {
public:
    LegendBoxes(TraceTiles& tiles, const std::optional<PlotFrame>& frame);

    // Whether a box encloses the point: looking from it left, right, up and down, past what lies
    // within `clear` pixels of it (the symbol there), the first line across each way that is long
    // enough to be a box's side and shorter than a share of the frame (not a grid line), the four
    // of them reaching each other's ends (round corners allowed), the box wide enough for a
    // symbol and its text.
    bool Encloses(TracedPoint point, double clear);

private:
    // A line across a look: a straight run of drawn pixels, vertical for a look left or right.
    struct Side {
        bool vertical;
        double across; // the column of a vertical side, the row of a horizontal one
        std::int32_t from;
        std::int32_t to;
    };
    struct Box {
        double left;
        double top;
        double right;
        double bottom;
    };

    // The nearest lines that could be a box's side from (column, row) in direction (dc, dr), past
    // `clear` pixels.
    std::vector<Side> Look(std::int32_t column, std::int32_t row, std::int32_t dc, std::int32_t dr,
                           std::int32_t clear);
    // The straight line of drawn pixels through the pixel, across a look in that direction, and
    // its length, at most `limit`.
    Side LineThrough(std::int32_t column, std::int32_t row, bool vertical, std::int32_t limit);
    bool Inside(std::int32_t column, std::int32_t row) const;
    bool Drawn(std::int32_t column, std::int32_t row);

    TraceTiles& tiles_;
    std::optional<PlotFrame> frame_;
    // The frame's extent along the rows and the columns.
    double width_;
    double height_;
    std::vector<Box> boxes_;
    // Lines found too long to be a box's side, so that each is walked along once.
    std::vector<Side> long_;
};

} // namespace zelmora
