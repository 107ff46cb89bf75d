#pragma once

#include "core/PictureSource.h"

#include <cstdint>
#include <vector>

namespace zelmora {

// Picture columns from one traced point to the next.
inline constexpr std::int32_t kTraceColumnStep = 10;
// The region search stops growing the curve at this many pixels.
inline constexpr std::int64_t kTraceRegionLimit = 10'000'000;

struct TraceSettings {
    std::int32_t step = kTraceColumnStep;
    std::int64_t regionLimit = kTraceRegionLimit;
};

// A point of a traced curve in picture pixels; the row is the mean of the curve's pixels there.
struct TracedPoint {
    double column;
    double row;
};

// Follows the curve through picture pixel (column, row).
//
// The curve's colour is the clicked pixel's or, when that is background-like (near the picture's
// dominant colour), that of the nearest pixel within 3 pixels that is not. Its pixels are the
// 8-connected region of pixels of that colour (or blends of it into the background) around the
// click, bridging gaps of a few pixels: dashes, or a line of another colour crossing the curve.
// The region stops at the picture's edges and at settings.regionLimit pixels.
//
// One point is taken every settings.step columns from the region's first column to its last, at
// the mean row of the curve's pixels in that column, each pixel weighed by its share of the curve
// colour. Where a column holds separate runs of curve pixels (the curve doubling back, a second
// curve of the colour), the run nearest the neighbouring point's row is taken, starting from the
// clicked row and working outwards. Where a column's run is missing (a gap between dashes) or cut
// by another colour (a crossing line, the grid), the point comes from the nearest clean columns on
// either side.
//
// The points come in increasing column order. Empty when there is nothing to follow: the click
// lies outside the picture, its 3-pixel neighbourhood holds only background, or the curve found
// is a single pixel.
std::vector<TracedPoint> TraceCurve(const PictureSource& picture, std::int32_t column,
                                    std::int32_t row, TraceSettings settings = {});

} // namespace zelmora
