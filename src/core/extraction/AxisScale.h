#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// A glyph of a label: one connected group of ink pixels, as a box of picture pixels (right and
// bottom exclusive).
struct GlyphBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
};

// The label beside one tick of an axis as it was read: the tick's position along the axis (a
// column for the x axis, a row for the y axis, between pixels), the text read off the label's
// crop, and the crop's glyphs from left to right. Where the label ends in raised glyphs (a power
// of ten, 10 with its exponent raised), `text` is read off the glyphs before them and `raised` off
// the raised ones.
struct ReadLabel {
    double tick = 0;
    std::string text;
    std::vector<GlyphBox> glyphs;
    std::string raised;
};

// How many glyphs at the end of a label stand raised off the line of the glyphs before them,
// smaller than those and reaching up as high (an exponent); none when no glyph of the line comes
// before them.
std::size_t RaisedTail(const std::vector<GlyphBox>& glyphs);

// A label's number: its value and its plain decimal text ('-', digits, '.', no thousands
// commas), which the scale entries take as it is.
struct LabelNumber {
    double value = 0;
    std::string plain;
};

// The number a label's text shows, by the strict rules of printed tick labels: an optional '-',
// digits without a leading zero (a lone 0 before the point excepted), thousands commas only
// between groups of three digits, and an optional '.' with at least one digit after it; a
// fraction of exactly three zeros is refused, since it cannot be told from a thousands group.
// Nothing for any other text.
std::optional<LabelNumber> ParseLabelNumber(std::string_view text);

// Why an axis was not read.
enum class AxisRefusal {
    None,
    NoFrame,       // no frame or axis line around the picture's middle
    NoTicks,       // fewer than three ticks along the axis
    TooFewLabels,  // fewer than three labels read and checked
    DoubtfulText,  // a label read with a lost or doubtful decimal point, or raised text
    AxisEndText,   // a text stands at the end of the labels (an offset or a multiplier)
    MergedLabels,  // labels run into each other (rotated or crowded)
    NotCollinear,  // the labels' values do not lie on one straight line in either scale
    NoProgression, // the values are no progression of a round step
    LinearOrLog,   // a linear and a logarithmic scale fit the labels equally well
};

// The two markers of an axis and their values, from the labels that passed every check.
struct AxisMarkers {
    std::int32_t minPixel = 0;
    std::int32_t maxPixel = 0;
    LabelNumber minValue;
    LabelNumber maxValue;
    bool logarithmic = false;
};

struct AxisScale {
    std::optional<AxisMarkers> markers;
    AxisRefusal refusal = AxisRefusal::None;
};

// Decides an axis from the labels read beside its ticks. A label is left out when its text is
// no label number or its glyphs do not match the text (their count, a comma or a point where the
// picture shows the other, a gap where a point may have been lost); a label with a leading zero,
// small raised glyphs (a letter, an exponent on anything but 10), or a minus or a point read that
// its glyphs do not show refuses the whole axis. A power of ten, 10 and its raised exponent (a
// minus among them taken from its shape), is the plain decimal it stands for: 1000, 0.01.
// At least three labels must remain, on one straight line within one pixel in value space
// (linear) or in the values' logarithms (logarithmic) but not both, each tick within 1.5 pixels of
// the line through the others (2.5 when they are fewer than five), their values a progression of
// a round step: a linear axis steps by 1, 2, 2.5 or 5 times a power of ten (a label may be missing
// between two), a logarithmic one by whole decades. Of four or more labels, one that alone keeps
// the others from passing and is printed with as many decimals as one of them is left out. The
// markers go to the widest pair of ticks whose straight line strays at most a pixel more from the
// line through all the labels over [plotFrom, plotTo], the plot's extent along the axis, than the
// pair that strays least.
AxisScale ScaleFromLabels(const std::vector<ReadLabel>& labels, double plotFrom, double plotTo);

} // namespace zelmora
