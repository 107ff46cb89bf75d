/*
 * Finds a chart's plot frame and reads its two axes into ticks, labels and a proposed scale.
 * ReadAxes locates the frame and the background colour once, then runs ReadAxis for x and for y
 * over the same tiles and label reader. Each axis passes through side, ticks, labels and scale,
 * and stops at the first step that fails, with the reason in its scale's refusal.
 */
#include "core/extraction/AxisReading.h"

#include "core/extraction/AxisTicks.h"
#include "core/extraction/CurveColour.h"
#include "core/extraction/PlotFrame.h"
#include "core/extraction/RgbTiles.h"
#include "core/extraction/TickLabels.h"

#include <array>

namespace zelmora {

namespace {

// The plot frame is looked for around these points of the picture (shares of its width and
// height), the first that lies inside one: a curve or a grid line through the middle may hide it
// there.
constexpr std::array<std::array<double, 2>, 5> kFrameProbes{
    {{0.5, 0.5}, {0.4, 0.6}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.4}}};

std::optional<PlotFrame> FrameOf(const PictureSource& picture) {
    for (const auto& [across, down] : kFrameProbes) {
        if (std::optional<PlotFrame> frame =
                FindPlotFrame(picture, std::int32_t(across * picture.width),
                              std::int32_t(down * picture.height))) {
            return frame;
        }
    }
    return std::nullopt;
}

// Results are filled in as they are found, so a refused axis still carries its side and whatever
// ticks and labels were read before the refusal.
AxisReading ReadAxis(RgbTiles& tiles, Rgb background, const PlotFrame& frame, Axis axis,
                     LabelReader& reader) {
    AxisReading reading;
    const AxisGeometry geometry = GeometryOf(frame, axis);
    reading.side = geometry.side;
    if (!geometry.side.drawn) {
        reading.scale.refusal = AxisRefusal::NoFrame;
        return reading;
    }
    const AxisTicks ticks = FindAxisTicks(tiles, background, geometry);
    reading.ticks = ticks.positions;
    // With fewer than three ticks the labels are not looked for at all; the ticks found are still
    // returned.
    if (ticks.positions.size() < 3) {
        reading.scale.refusal = AxisRefusal::NoTicks;
        return reading;
    }
    const TickLabels found = FindTickLabels(tiles, geometry, ticks, frame);
    std::vector<ReadLabel> labels;
    for (const TickLabel& label : found.labels) {
        std::string text = reader.Read(label.crop);
        // A width of 0 marks a label without a raised part, for which the reader is not called a
        // second time.
        std::string raised = label.raised.width > 0 ? reader.Read(label.raised) : std::string();
        // Comes before the push below, which moves both texts away. "10" with a raised "3" is
        // shown as "10^3", while the scale gets the two parts separately.
        reading.labels.push_back({label.box, raised.empty() ? text : text + '^' + raised});
        labels.push_back({label.tick, std::move(text), label.glyphs, std::move(raised)});
    }
    // Tested only after the loop, so that the labels read are returned even when the axis is
    // refused. When both flags are set, merged labels are the reason given.
    if (found.merged) {
        reading.scale.refusal = AxisRefusal::MergedLabels;
        return reading;
    }
    if (found.endText) {
        reading.scale.refusal = AxisRefusal::AxisEndText;
        return reading;
    }
    reading.scale = ScaleFromLabels(labels, geometry.From(), geometry.To());
    return reading;
}

} // namespace

AxesReading ReadAxes(const PictureSource& picture, LabelReader& reader) {
    AxesReading axes;
    const std::optional<PlotFrame> frame = FrameOf(picture);
    // Both axes hang on the one frame, so without it both are refused and the reader is never
    // called.
    if (!frame) {
        axes.x.scale.refusal = AxisRefusal::NoFrame;
        axes.y.scale.refusal = AxisRefusal::NoFrame;
        return axes;
    }
    const Rgb background = DominantColour(picture);
    RgbTiles tiles(picture);
    axes.x = ReadAxis(tiles, background, *frame, Axis::X, reader);
    axes.y = ReadAxis(tiles, background, *frame, Axis::Y, reader);
    return axes;
}

} // namespace zelmora
