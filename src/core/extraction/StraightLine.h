#pragma once

#include "core/extraction/CurveColour.h"
#include "core/extraction/RgbTiles.h"

#include <cstdint>
#include <optional>

namespace zelmora {

// How strongly a pixel belongs to a line drawn in one colour on the background: its share of the
// way from the background to the line's core colour, 0 to 1. With anyColour, every colour that
// stands out from the background counts (a frame line crossed by curves of other colours); else
// only blends of the background and the line's colour do (a grid line).
class LineInk {
public:
    LineInk(Rgb background, Rgb core, bool anyColour);

    double Weight(Rgb pixel) const;
    // A pixel that is part of the line rather than a faint edge of it.
    bool On(Rgb pixel) const { return Weight(pixel) >= kOnShare; }
    // Something else drawn over the line: a pixel that is neither the line's nor background.
    bool Hidden(Rgb pixel) const;

private:
    static constexpr double kOnShare = 0.3;

    CurveColour colour_;
    Rgb background_;
    bool anyColour_;
};

// A straight line of the picture that runs nearly along the rows (horizontal) or the columns
// (vertical). For a vertical line `along` is the row and `across` the column; for a horizontal
// one the other way round. Its centre line is across = offset + slope * along.
struct StraightLine {
    bool vertical = false;
    double offset = 0;
    double slope = 0;
    // The first and the last along coordinate where the line has pixels.
    double from = 0;
    double to = 0;
    // The mean width of the line across it, in pixels.
    double width = 0;
    // The share of the positions from `from` to `to` where the line's pixels were found: below 1
    // for a dashed or dotted line, or one cut by something drawn over it.
    double coverage = 0;

    double Across(double along) const { return offset + slope * along; }
    double Length() const { return to - from; }
};

// The lines steeper than this (across pixels per along pixel) are not followed: a frame or grid
// line tilted by a rotated scan stays well below it.
inline constexpr double kMaxLineSlope = 0.1;

// The straight line whose pixels include the one at (along, across), followed both ways while it
// stays straight, over gaps of up to kMaxLineGap pixels; nothing when the pixel is not on a line
// of the ink, the line found is a single step long, or its positions rise more steeply than
// kMaxLineSlope (a curve, not a line). Where something else is drawn over the line
// (a curve crossing a grid line) the gap may be as long as kMaxLineGap.
inline constexpr std::int32_t kMaxLineGap = 10;
std::optional<StraightLine> TraceStraightLine(RgbTiles& tiles, const LineInk& ink, bool vertical,
                                              std::int32_t along, std::int32_t across);

} // namespace zelmora
