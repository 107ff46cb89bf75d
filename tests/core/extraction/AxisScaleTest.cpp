/*
 * Checks how an axis scale is derived from its tick labels: first single numbers, then whole axes.
 * Glyphs builds glyph boxes from a string, and Labels and Powers pair them with a read text and a
 * tick position, so a test can make text and picture disagree on purpose. ScaleFromLabels takes
 * these labels and is expected to give either a pair of markers or a reason for refusal. The
 * accepted axes show which reading errors are repaired from the glyphs, the refused ones where a
 * repair could produce a wrong scale.
 */
#include "core/extraction/AxisScale.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {
namespace {

TEST(AxisScale, ReadsOnlyTheNumbersTickLabelsPrint) {
    struct Row {
        const char* text;
        std::optional<const char*> plain; // none: refused
    };
    // Commas are dropped only where they split off groups of three, and decimals keep their zeros,
    // so 2.50 stays 2.50. A point before exactly three digits is refused, since 8,000 misread as
    // 8.000 would be a thousand times too small.
    const Row rows[] = {
        {"0", "0"},
        {"5", "5"},
        {"-2", "-2"},
        {"0.5", "0.5"},
        {"-0.25", "-0.25"},
        {"1000", "1000"},
        {"1,000", "1000"},
        {"12,500,000", "12500000"},
        {"2.50", "2.50"},
        {"1.0", "1.0"},
        {"050", std::nullopt}, // a lost point
        {"00", std::nullopt},
        {"1,00", std::nullopt},     // a comma outside a group of three
        {"1000,000", std::nullopt}, // a first group of more than three
        {",500", std::nullopt},
        {"1,", std::nullopt},
        {"8.000", std::nullopt}, // cannot be told from 8,000
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"-0", std::nullopt},
        {"--1", std::nullopt},
        {"1-", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"1 000", std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<LabelNumber> number = ParseLabelNumber(row.text);
        // Also guards the comparison below: past this line either both sides hold a value or
        // neither does.
        ASSERT_EQ(number.has_value(), row.plain.has_value()) << row.text;
        if (number) {
            EXPECT_EQ(number->plain, *row.plain) << row.text;
            EXPECT_DOUBLE_EQ(number->value, std::stod(std::string(*row.plain))) << row.text;
        }
    }
}

// Glyphs as a plain font at 10 pixels a digit prints them: digits 6 x 10 on the baseline row 109,
// a point 2 x 2 on it, a comma 2 x 4 reaching 2 rows below, a minus 5 x 1 in the middle, one
// pixel between glyphs. A '^' stands for a raised digit (an exponent) and '`' for a raised minus,
// 'x' for a glyph too many, '~' for a separator one row below the baseline and as wide as high (a
// point or a comma), '_' for a lost point's gap.
std::vector<GlyphBox> Glyphs(const std::string& shown) {
    std::vector<GlyphBox> glyphs;
    // Left edge of the next glyph. Right and bottom edges are exclusive, so for 1.5 the boxes
    // start at 0, 7 and 10: a digit takes 6 pixels plus one of space, a point 2 plus one.
    std::int32_t left = 0;
    for (const char c : shown) {
        GlyphBox g;
        switch (c) {
        case '.':
            g = {left, 108, left + 2, 110};
            break;
        case ',':
            g = {left, 108, left + 2, 112};
            break;
        case '-':
            g = {left, 105, left + 5, 106};
            break;
        case '^':
            g = {left, 97, left + 4, 104};
            break;
        case '`':
            g = {left, 100, left + 4, 101};
            break;
        case '~': // a separator one row below the baseline, as wide as high: point or comma
            g = {left, 108, left + 2, 111};
            break;
        case '_': // a gap as wide as a point with its spaces
            left += 5;
            // Skips the push as well: the gap leaves no box, only a wider distance. In 1_0 the
            // second digit starts at 12 instead of 7.
            continue;
        default:
            g = {left, 100, left + 6, 110};
        }
        glyphs.push_back(g);
        left = g.right + 1;
    }
    return glyphs;
}

// Labels at ticks from `first` on, `spacing` pixels apart; each text read as `texts` says, its
// glyphs shaped as `shown` says (the same text where empty).
std::vector<ReadLabel> Labels(double first, double spacing, const std::vector<std::string>& texts,
                              const std::vector<std::string>& shown = {}) {
    std::vector<ReadLabel> labels;
    // The list of shapes is either empty or as long as the texts, since the same index is used on
    // both. A negative spacing gives an axis whose later labels sit at smaller pixels.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        labels.push_back({first + spacing * double(i), texts[i],
                          Glyphs(shown.empty() ? texts[i] : shown[i]), ""});
    }
    return labels;
}

// Powers of ten printed as 10 and a raised exponent, from `first` on, `spacing` pixels apart: the
// exponents as read off their raised glyphs, the glyphs as `shown` says after the 10 (raised
// digits and a raised minus as the exponent has them where empty).
std::vector<ReadLabel> Powers(double first, double spacing,
                              const std::vector<std::string>& exponents,
                              const std::vector<std::string>& shown = {}) {
    std::vector<ReadLabel> labels;
    for (std::size_t i = 0; i < exponents.size(); ++i) {
        std::string raised;
        for (const char c : exponents[i]) {
            // One raised glyph for one character, so -2 becomes a raised minus and a raised digit.
            raised += c == '-' ? '`' : '^';
        }
        // An empty list falls back to the exponent's own glyphs, but an empty string inside a
        // filled list means no raised glyph at all.
        labels.push_back({first + spacing * double(i), "10",
                          Glyphs("10" + (shown.empty() ? raised : shown[i])), exponents[i]});
    }
    return labels;
}

TEST(AxisScale, ProposesTheWidestPairOfAConsistentAxis) {
    struct Row {
        const char* name;
        std::vector<ReadLabel> labels;
        // Pixel of the smallest value, not the smallest pixel: on an axis that grows upwards it is
        // the larger one, as with 170 for 0.0 and 50 for 1.0.
        std::int32_t minPixel;
        std::int32_t maxPixel;
        // The corrected number, not the text as read: 150 with a point among its glyphs gives
        // 1.50, and 2.000 with the shape of a comma gives 2000.
        const char* minValue;
        const char* maxValue;
        bool logarithmic;
    };
    // Ticks may be fractional and come out rounded, 100.2 as 100. Labels need not be evenly
    // spaced: 0, 20 and 30 at 10, 110 and 160 share one slope of 5 pixels a unit. A single outlier
    // among five is left out, as with 8.5 where the line through the others gives 6.5; the outer
    // labels still set the markers.
    const Row rows[] = {
        {"x from 0 to 10 by 2", Labels(100.2, 80, {"0", "2", "4", "6", "8", "10"}), 100, 500, "0",
         "10", false},
        {"y upwards: the values fall as the rows grow", Labels(50, 60, {"1.0", "0.5", "0.0"}), 170,
         50, "0.0", "1.0", false},
        {"negative values", Labels(40, 50, {"-2.5", "0.0", "2.5", "5.0"}), 40, 190, "-2.5", "5.0",
         false},
        {"thousands commas", Labels(10, 100, {"2,000", "4,000", "6,000", "8,000"}), 10, 310, "2000",
         "8000", false},
        {"a label left out between two",
         {{10, "0", Glyphs("0"), ""}, {110, "20", Glyphs("20"), ""}, {160, "30", Glyphs("30"), ""}},
         10,
         160,
         "0",
         "30",
         false},
        {"points the reader lost, on the picture",
         Labels(0, 50, {"000", "050", "100", "150"}, {"0.00", "0.50", "1.00", "1.50"}), 0, 150,
         "0.00", "1.50", false},
        {"commas read as points",
         Labels(0, 50, {"2.000", "4.000", "6.000"}, {"2,000", "4,000", "6,000"}), 0, 100, "2000",
         "6000", false},
        {"a separator that could be a point or a comma, read as a comma",
         Labels(0, 50, {"2,000", "4,000", "6,000"}, {"2~000", "4~000", "6~000"}), 0, 100, "2000",
         "6000", false},
        {"a minus the reader lost", Labels(0, 50, {"1", "0", "1"}, {"-1", "0", "1"}), 0, 100, "-1",
         "1", false},
        {"ticks drawn up to a pixel past their places, by a share that drifts along the axis",
         [] {
             // Even steps from 36 to 613 would be 72.125 pixels, which puts the second tick at
             // about 108.1, not 109. The error shrinks along the axis, to 0.75 at the third tick
             // and 0.125 at the eighth, and must still pass as one line.
             const double ticks[] = {36, 109, 181, 253, 325, 397, 469, 541, 613};
             const char* texts[] = {"-1.00", "-0.75", "-0.50", "-0.25", "0.00",
                                    "0.25",  "0.50",  "0.75",  "1.00"};
             std::vector<ReadLabel> labels;
             for (std::size_t i = 0; i < 9; ++i) {
                 labels.push_back({ticks[i], texts[i], Glyphs(texts[i]), ""});
             }
             return labels;
         }(),
         36, 613, "-1.00", "1.00", false},
        {"one label of five misread, left out", Labels(0, 50, {"5.0", "5.5", "6.0", "8.5", "7.0"}),
         0, 200, "5.0", "7.0", false},
        {"decades", Labels(300, -70, {"1", "10", "100", "1000"}), 300, 90, "1", "1000", true},
        {"decades below one", Labels(20, 33, {"0.01", "0.1", "1", "10"}), 20, 119, "0.01", "10",
         true},
        {"powers of ten", Powers(400, -80, {"0", "1", "2", "3"}), 400, 160, "1", "1000", true},
        {"powers of ten below one", Powers(10, 60, {"-2", "-1", "0", "1"}), 10, 190, "0.01", "10",
         true},
    };
    for (const Row& row : rows) {
        const AxisScale scale = ScaleFromLabels(row.labels, 0, 600);
        // Has to stop here on a refusal, because the checks below read through the markers.
        ASSERT_TRUE(scale.markers) << row.name << ": refusal " << int(scale.refusal);
        EXPECT_EQ(scale.refusal, AxisRefusal::None) << row.name;
        EXPECT_EQ(scale.markers->minPixel, row.minPixel) << row.name;
        EXPECT_EQ(scale.markers->maxPixel, row.maxPixel) << row.name;
        EXPECT_EQ(scale.markers->minValue.plain, row.minValue) << row.name;
        EXPECT_EQ(scale.markers->maxValue.plain, row.maxValue) << row.name;
        EXPECT_EQ(scale.markers->logarithmic, row.logarithmic) << row.name;
    }
}

// An outlier is left out only where enough other labels agree: one bad label in five passed above,
// but one in three or two in five is refused.
TEST(AxisScale, RefusesWhatCouldBeWrong) {
    struct Row {
        const char* name;
        // Several rows keep ticks and values on a perfect line, such as 100, 150, 200 at even
        // spacing, so that only the glyphs can reveal the reading error.
        std::vector<ReadLabel> labels;
        // The reason matters as much as the refusal. DoubtfulText stands for a text and glyphs
        // that cannot be reconciled. TooFewLabels also results when labels drop out because their
        // glyph count does not match the text, leaving fewer than three. NotCollinear means no
        // line fits closely enough, while NoProgression means one does but the values step by 3,
        // or by 1, 2, 5 on a log axis.
        AxisRefusal refusal;
    };
    // In the five decades, steps of 79 pixels put the last tick at 366, not 364.1. A least squares
    // line through all five would miss it by only 0.76, under a pixel, so it has to be measured
    // against the line through the others. For 1000, 1001, 1002 over 40 pixels the middle tick
    // belongs at 20 on a linear axis and at 20.01 on a log one, too close to tell apart. The ticks
    // 30.1 and 69.9 are 100 times the decimal logarithms of 2 and 5.
    const Row rows[] = {
        {"two labels", Labels(0, 50, {"0", "1"}), AxisRefusal::TooFewLabels},
        {"0.50 read as 050, no point on the picture", Labels(0, 50, {"000", "050", "100"}),
         AxisRefusal::DoubtfulText},
        {"points lost from text and picture, their gaps kept",
         Labels(0, 50, {"100", "150", "200"}, {"1_00", "1_50", "2_00"}), AxisRefusal::DoubtfulText},
        {"a separator that could be a point or a comma, read as a point",
         Labels(0, 50, {"2.000", "4.000", "6.000"}, {"2~000", "4~000", "6~000"}),
         AxisRefusal::DoubtfulText},
        {"an exponent on another number than 10",
         {{0, "2", Glyphs("2^"), "1"}, {50, "2", Glyphs("2^"), "2"}, {100, "2", Glyphs("2^"), "3"}},
         AxisRefusal::DoubtfulText},
        {"a minus read in an exponent whose glyphs show none",
         Powers(0, 50, {"-1", "-2", "-3"}, {"^", "^", "^"}), AxisRefusal::DoubtfulText},
        {"a point read between digits that ran into one of them on the picture",
         Labels(0, 50, {"1.0", "1.5", "2.0"}, {"10", "15", "20"}), AxisRefusal::DoubtfulText},
        {"a minus read that the glyphs do not show",
         Labels(0, 50, {"-1", "-2", "-3"}, {"1", "2", "3"}), AxisRefusal::DoubtfulText},
        {"exponents with a raised glyph too many or too few",
         Powers(0, 50, {"1", "2", "3"}, {"^^", "^^", ""}), AxisRefusal::TooFewLabels},
        {"a glyph too many in every label", Labels(0, 50, {"0", "1", "2"}, {"0x", "1x", "2x"}),
         AxisRefusal::TooFewLabels},
        {"a tick two pixels off the line",
         {{0, "0", Glyphs("0"), ""}, {52, "1", Glyphs("1"), ""}, {100, "2", Glyphs("2"), ""}},
         AxisRefusal::NotCollinear},
        {"a step of 3", Labels(0, 50, {"0", "3", "6"}), AxisRefusal::NoProgression},
        {"a tick two pixels off the line through the others, within a pixel of the line through "
         "all",
         {{50, "10", Glyphs("10"), ""},
          {129, "100", Glyphs("100"), ""},
          {208, "1000", Glyphs("1000"), ""},
          {287, "10000", Glyphs("10000"), ""},
          {364.1, "100000", Glyphs("100000"), ""}},
         AxisRefusal::NotCollinear},
        {"the one label that kept its point, among others that lost theirs",
         Labels(0, 50, {"1.0", "15", "20", "25"}), AxisRefusal::NotCollinear},
        {"two labels of five misread", Labels(0, 50, {"5.0", "5.5", "8.0", "8.5", "7.0"}),
         AxisRefusal::NotCollinear},
        {"three labels, one off the line", Labels(0, 50, {"0", "1", "5"}),
         AxisRefusal::NotCollinear},
        {"log spacing of 1, 2, 5",
         {{0, "1", Glyphs("1"), ""},
          {30.1, "2", Glyphs("2"), ""},
          {69.9, "5", Glyphs("5"), ""},
          {100, "10", Glyphs("10"), ""}},
         AxisRefusal::NoProgression},
        {"linear and log within a pixel", Labels(0, 20, {"1000", "1001", "1002"}),
         AxisRefusal::LinearOrLog},
        {"the same value twice", Labels(0, 50, {"1", "1", "1"}), AxisRefusal::NotCollinear},
    };
    for (const Row& row : rows) {
        const AxisScale scale = ScaleFromLabels(row.labels, 0, 600);
        // A refusal must come without markers, so that a doubtful scale cannot be picked up by a
        // caller that looks only at them.
        EXPECT_FALSE(scale.markers) << row.name;
        EXPECT_EQ(scale.refusal, row.refusal) << row.name;
    }
}

} // namespace
} // namespace zelmora
