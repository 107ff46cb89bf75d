#pragma once

#include "core/extraction/AxisScale.h"
#include "core/extraction/AxisTicks.h"
#include "core/extraction/LabelReader.h"

#include <optional>
#include <vector>

namespace zelmora {

// The label printed beside one tick, as the picture shows it: its box, its glyphs (connected
// groups of dark pixels, left to right) and its grey crop for reading; where it ends in raised
// glyphs (RaisedTail: an exponent), the crop holds the glyphs before them and `raised` those.
struct TickLabel {
    double tick = 0;
    GlyphBox box;
    std::vector<GlyphBox> glyphs;
    GreyCrop crop;
    GreyCrop raised;
};

struct TickLabels {
    std::vector<TickLabel> labels;
    // Labels that run into each other or past their tick's share of the side: rotated or crowded.
    bool merged = false;
    // Text beside the end of the labels that belongs to no tick: an offset or a multiplier.
    bool endText = false;
};

// The label beside each tick, beyond the ticks' reach: the first line of text there within
// the tick's share of the side (half way to each neighbour), centred on the tick, told from the
// background around the labels.
TickLabels FindTickLabels(RgbTiles& tiles, const AxisGeometry& geometry, const AxisTicks& ticks,
                          const PlotFrame& frame);

} // namespace zelmora
