/*
 * Checks a zoom kept as a reduced fraction, its steps along a fixed ladder from 1/20 to 16/1, and
 * the zoom that fits a whole picture into a view. Comparing fractions exactly is what lets the
 * tests expect equality with no tolerance.
 */
#include "core/Zoom.h"

#include <gtest/gtest.h>
#include <vector>

namespace zelmora {
namespace {

TEST(Zoom, KeepsItsFractionInLowestTerms) {
    // 956/6000 shares the factor 4 and becomes 239/1500. 2097153 and 2097151 have no common
    // factor, so both are divided by 3 and rounded down: the ratio changes slightly, but the terms
    // stay below 2^20.
    const struct {
        const char* name;
        std::int64_t numerator, denominator;
        std::int64_t wantNumerator, wantDenominator;
    } rows[] = {
        {"100 %", 1, 1, 1, 1},
        {"a common factor", 956, 6000, 239, 1500},
        {"an enlargement", 32, 2, 16, 1},
        {"a zero term is taken as 1", 0, 4, 1, 4},
        {"terms past 2^20 are divided down together", 2097153, 2097151, 699051, 699050},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Zoom zoom(row.numerator, row.denominator);
        EXPECT_EQ(zoom.Numerator(), row.wantNumerator);
        EXPECT_EQ(zoom.Denominator(), row.wantDenominator);
    }
    EXPECT_EQ(Zoom(2, 4), Zoom(1, 2));
    EXPECT_LT(Zoom(1, 3), Zoom(1, 2));
    EXPECT_GT(Zoom(3, 2), Zoom());
    EXPECT_DOUBLE_EQ(Zoom(1, 8).Percent(), 12.5);
}

// Every step of the ladder in, then every step out; from a zoom between two steps the next step
// either way, and the ends stay put.
TEST(Zoom, StepsAlongTheLadderFromAnyZoom) {
    const std::vector<Zoom> ladder{Zoom(1, 20), Zoom(1, 16), Zoom(1, 12), Zoom(1, 10), Zoom(1, 8),
                                   Zoom(1, 6),  Zoom(1, 5),  Zoom(1, 4),  Zoom(1, 3),  Zoom(1, 2),
                                   Zoom(2, 3),  Zoom(),      Zoom(3, 2),  Zoom(2, 1),  Zoom(3, 1),
                                   Zoom(4, 1),  Zoom(6, 1),  Zoom(8, 1),  Zoom(12, 1), Zoom(16, 1)};
    // Takes neighbours in pairs, so one pass covers In going up and Out going down.
    for (std::size_t i = 0; i + 1 < ladder.size(); ++i) {
        EXPECT_EQ(ladder[i].In(), ladder[i + 1]) << i;
        EXPECT_EQ(ladder[i + 1].Out(), ladder[i]) << i;
    }
    EXPECT_EQ(Zoom(16, 1).In(), Zoom(16, 1));
    EXPECT_EQ(Zoom(1, 20).Out(), Zoom(1, 20));
    // 239/1500 is about 0.159, between 1/8 = 0.125 and 1/6 = 0.167.
    const Zoom between(239, 1500); // 15.9 %
    EXPECT_EQ(between.In(), Zoom(1, 6));
    EXPECT_EQ(between.Out(), Zoom(1, 8));
}

TEST(Zoom, WholePictureIsTheLargestThatFitsWithinTheLadder) {
    // The smaller of the two side ratios wins, then is held between 1/20 and 16. For 6000 x 4000
    // these are 0.159 and 0.1455, so the height decides, and the result is not moved to a ladder
    // step. For 40 x 30 the smaller one is 19.4, cut to 16.
    const struct {
        const char* name;
        std::int64_t pictureWidth, pictureHeight, viewWidth, viewHeight;
        Zoom want;
    } rows[] = {
        {"a large scan, limited by its height", 6000, 4000, 956, 582, Zoom(582, 4000)},
        {"limited by its width", 4000, 1000, 1000, 582, Zoom(1, 4)},
        {"a picture that fits exactly", 956, 582, 956, 582, Zoom()},
        {"a small figure, enlarged up to 1600 %", 40, 30, 956, 582, Zoom(16, 1)},
        {"a very long strip, down to 5 %", 32767, 10, 956, 582, Zoom(1, 20)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            Zoom::WholePicture(row.pictureWidth, row.pictureHeight, row.viewWidth, row.viewHeight),
            row.want);
    }
}

} // namespace
} // namespace zelmora
