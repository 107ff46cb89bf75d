#pragma once

#include "core/extraction/CurvePath.h"
#include "core/extraction/PlotFrame.h"
#include "core/extraction/TraceTiles.h"

#include <cstdint>
#include <optional>

namespace zelmora {

// Follows a stroke of the curve colour from a position on its centre line in one direction, one
// picture column at a time where it runs flatter than 45 degrees and one row at a time where it
// runs steeper. Each step finds the run of curve pixels across the stroke nearest the position
// the direction predicts and takes its weighed centre: the stroke's centre line between pixels.
// Where the run is much wider than the stroke (a crossing curve of the same colour, a marker on
// the line, a second branch touching it), or something of another colour cuts it, the predicted
// position is taken and the direction kept.
// Gaps are bridged as the stroke's own pattern shows them: a solid stroke's short gaps, a dashed
// or dotted one's up to half again its longest gap so far, and longer ones where something of
// another colour is drawn over it.
// A main axis at least this many times as long (in its second moment) as across is clear.
inline constexpr double kClearElongation = 4;

// The main axis of the curve pixels within `radius` of a position, weighed by their shares, as a
// unit vector; elongation is how many times its second moment is that across it.
TracedPoint MainAxis(TraceTiles& tiles, TracedPoint at, std::int32_t radius, double& elongation);

class PathFollower {
public:
    // Why a leg ended.
    enum class End { Frame, Gap, Closed, Picture, Limit };

    struct Leg {
        std::vector<TracedPoint> centres;
        End end = End::Gap;
        // The direction of travel at the end.
        TracedPoint direction{0, 0};
        // Whether it ended at a marker drawn on the line (at its centre).
        bool inMarker = false;
        // Where it started in a marker it went through: one past its first centre clear of it.
        std::size_t pastStartMarker = 0;
    };

    PathFollower(TraceTiles& tiles, const PlotFrame* frame, double strokeWidth);

    // The positions after `start` in the direction given (a unit vector), until the stroke ends.
    // With closeAt, a leg that comes back to that position ends there as closed.
    Leg Follow(TracedPoint start, TracedPoint direction,
               std::optional<TracedPoint> closeAt = std::nullopt);

    // Where a leg ended in a marker because the line leaves the marker in another direction than
    // it came in (a triangle's apex ahead, the line turning at the data point), follows the line
    // on from where it leaves, marker after marker.
    void PastMarkers(Leg& leg);

    // The run across the stroke at `start` in the direction's own axis, its centre on the centre
    // line; nothing when no curve pixel lies there.
    std::optional<TracedPoint> Centre(TracedPoint start, TracedPoint direction);

    // Where two parts of a path run side by side in one stroke (a loop's branches merging at its
    // tips): the centre of the part at `start`, the stroke's width of the run across it from its
    // end away from `other`, the position on the other part.
    std::optional<TracedPoint> CentreBeside(TracedPoint start, TracedPoint direction,
                                            TracedPoint other);

    // Whether curve pixels lie ahead of `from` in a narrow cone around `direction`, no farther
    // than `reach`: the stroke goes on after a gap too long to bridge.
    bool GoesOnAhead(TracedPoint from, TracedPoint direction, double reach);

private:
    struct Run {
        double centre;
        double length;
        // Whether no other colour touches its ends.
        bool clear;
        // The sum of its weights.
        double mass;
        // Its first and last curve pixels.
        std::int32_t top;
        std::int32_t bottom;
    };
    // Where the line leaves the marker centred at `centre` that it came into along `incoming`.
    std::optional<TracedPoint> MarkerExit(TracedPoint centre, TracedPoint incoming);
    // Whether the curve pixels around a position are a piece of the stroke, not a speck.
    bool StrokeAround(std::int32_t column, std::int32_t row);
    std::optional<Run> RunAt(bool xMajor, std::int32_t line, double predicted, double reach,
                             std::int32_t longest);

    TraceTiles& tiles_;
    const PlotFrame* frame_;
    double width_;
};

} // namespace zelmora
