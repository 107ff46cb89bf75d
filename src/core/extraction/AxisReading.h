#pragma once

#include "core/PictureSource.h"
#include "core/extraction/AxisScale.h"
#include "core/extraction/LabelReader.h"
#include "core/extraction/PlotFrame.h"

#include <optional>
#include <string>
#include <vector>

namespace zelmora {

// A label as it was read: its box on the picture and its text (a raised exponent after a '^').
struct LabelRead {
    GlyphBox box;
    std::string text;
};

// What reading one axis found: its ticks (columns of the x axis, rows of the y axis), the labels
// read beside them, and the markers it proposes or why it proposes none.
struct AxisReading {
    // The frame side the ticks stand on (the bottom one for the x axis, the left one for y).
    FrameSide side;
    std::vector<double> ticks;
    std::vector<LabelRead> labels;
    AxisScale scale;
};

struct AxesReading {
    AxisReading x;
    AxisReading y;
};

// Reads the axes of the chart in the picture: the plot frame around the picture's middle, the
// ticks along its bottom and left sides, the labels beside them read by `reader`, and each
// axis's two markers where its labels pass every check (AxisScale).
AxesReading ReadAxes(const PictureSource& picture, LabelReader& reader);

} // namespace zelmora
