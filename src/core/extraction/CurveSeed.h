#pragma once

#include "core/PictureSource.h"
#include "core/extraction/CurveColour.h"
#include "core/extraction/PlotFrame.h"

#include <cstdint>
#include <optional>

namespace zelmora {

// How far from the clicked pixel the curve or symbol clicked on is looked for.
inline constexpr std::int32_t kSeedRadius = 3;
// A straight line of one colour this long, as a share of the frame's (or the picture's) extent
// along it, is a grid line.
inline constexpr double kGridShare = 0.8;

// Where a click on a curve or a symbol starts: a pixel of it, and its colour.
struct Seed {
    std::int32_t column;
    std::int32_t row;
    Rgb colour;
};

// The drawing nearest picture pixel (column, row) within `radius`, inside the frame when one is
// given: the pixel itself unless it is background-like, else the nearest pixel that is not. A
// grid line (a straight line of its colour running across the frame, or the picture, along the
// rows or the columns) is passed over for any other drawing in that reach. The colour is the mean
// of the strongest pixels of the seed's colour around it, so that a click on an anti-aliased edge
// takes the colour of the core (compared as `colours` says). Nothing when the reach holds only
// background.
std::optional<Seed> SeedNear(const PictureSource& picture, Rgb background, std::int32_t column,
                             std::int32_t row, const std::optional<PlotFrame>& frame,
                             std::int32_t radius = kSeedRadius,
                             CurveColour::Colours colours = CurveColour::Colours::Exact);

} // namespace zelmora
