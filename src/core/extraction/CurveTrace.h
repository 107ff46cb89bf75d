#pragma once

#include "core/PictureSource.h"
#include "core/extraction/CurveColour.h"
#include "core/extraction/CurvePath.h"
#include "core/extraction/PlotFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zelmora {

// Picture pixels along the curve from one traced point to the next.
inline constexpr double kTraceSpacing = 10;
// The region search stops growing the curve at this many pixels.
inline constexpr std::int64_t kTraceRegionLimit = 10'000'000;

struct TraceSettings {
    double spacing = kTraceSpacing;
    // How far from the blend of the curve colour into the background a pixel may be, in colour
    // channel steps, and still be the curve's (CurveColour).
    std::int64_t tolerance = CurveColour::kDefaultTolerance;
    std::int64_t regionLimit = kTraceRegionLimit;
};

// A followed curve: its centre line in drawing order, and where the following stopped at a gap
// after which the curve goes on (under a legend box, say), in picture pixels.
struct FollowedCurve {
    CurvePath path;
    std::vector<TracedPoint> stops;
};

// Follows the curve through picture pixel (column, row), inside the frame when one is given.
//
// The curve is the one drawn nearest the pixel within 3 pixels, grid lines only when nothing else
// is there, in the colour of its core (SeedNear).
//
// From the seed the stroke is followed both ways as a path (PathFollower) to its ends: the frame,
// a gap too long for its pattern, or, for a loop, back where it started. Where the curve pixels
// connected to the seed (over gaps of a few pixels) hold a branch the path did not take (the
// other half of a hysteresis loop, whose branches merge at its tips), it is followed too and
// joined at the ends it shares with the path. An open path runs from its end with the smaller
// column; a loop starts at its leftmost position and goes first towards the larger rows.
//
// Nothing when there is nothing to follow: the pixel lies outside the picture or the frame, its
// 3-pixel neighbourhood holds only background, or the curve is a single pixel.
std::optional<FollowedCurve> FollowCurve(const PictureSource& picture, std::int32_t column,
                                         std::int32_t row, const TraceSettings& settings,
                                         const std::optional<PlotFrame>& frame);

// The points of the curve through (column, row), settings.spacing pixels apart along it, inside
// the plot frame around the pixel where there is one (FollowCurve, PointsAlong); empty when there
// is nothing to follow.
std::vector<TracedPoint> TraceCurve(const PictureSource& picture, std::int32_t column,
                                    std::int32_t row, TraceSettings settings = {});

} // namespace zelmora
