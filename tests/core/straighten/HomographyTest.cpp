/*
 * Checks the mapping between two quadrilaterals that keeps straight lines straight, and the
 * closest mapping made of a turn, a scale and a shift. Each test builds a mapping from four point
 * pairs, sends points through it and compares where they land; inverses and chained mappings are
 * checked on the same pairs. Point i of one quadrilateral belongs to point i of the other, so
 * their order matters throughout.
 */
#include "core/straighten/Homography.h"

#include <cmath>
#include <gtest/gtest.h>

namespace zelmora {
namespace {

using Quad = std::array<FramePoint, 4>;

void ExpectNear(FramePoint found, FramePoint expected, double tolerance, const char* name) {
    EXPECT_NEAR(found.column, expected.column, tolerance) << name;
    EXPECT_NEAR(found.row, expected.row, tolerance) << name;
}

// Where the diagonals of a quadrilateral cross: a mapping that keeps lines straight takes it to
// the crossing of the mapped diagonals.
FramePoint DiagonalsMeet(const Quad& q) {
    // Each diagonal is written as a * column + b * row = c and the pair is solved by Cramer's
    // rule. For the 400 x 300 rectangle a1 = 300, b1 = -400, c1 = 0 and a2 = 300, b2 = 400, c2 =
    // 120000, so det = 240000 and the crossing is (200, 150). Parallel diagonals would make det
    // zero, so the quadrilaterals passed in must not have them.
    const double a1 = q[2].row - q[0].row;
    const double b1 = q[0].column - q[2].column;
    const double c1 = a1 * q[0].column + b1 * q[0].row;
    const double a2 = q[3].row - q[1].row;
    const double b2 = q[1].column - q[3].column;
    const double c2 = a2 * q[1].column + b2 * q[1].row;
    const double det = a1 * b2 - a2 * b1;
    return {(c1 * b2 - b1 * c2) / det, (a1 * c2 - c1 * a2) / det};
}

TEST(Homography, ThroughTakesTheFourPointsToTheirsAndKeepsLinesStraight) {
    const Quad rect{FramePoint{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    const struct {
        const char* name;
        Quad from;
        Quad to;
    } rows[] = {
        {"the identity", rect, rect},
        {"a shift", rect, {FramePoint{10.5, -3}, {410.5, -3}, {410.5, 297}, {10.5, 297}}},
        {"turned by about 10 degrees",
         rect,
         {FramePoint{0, 0}, {393.923, 69.459}, {341.828, 364.903}, {-52.094, 295.442}}},
        {"a photographed page",
         rect,
         {FramePoint{20.3, 14.6}, {410.2, 9.1}, {418.7, 284.4}, {14.9, 330.2}}},
        {"a page of a large picture",
         {FramePoint{1200, 900}, {15800, 1100}, {16100, 15400}, {900, 15900}},
         {FramePoint{0, 0}, {15000, 0}, {15000, 15000}, {0, 15000}}},
    };
    for (const auto& row : rows) {
        const std::optional<Homography> h = Homography::Through(row.from, row.to);
        ASSERT_TRUE(h) << row.name;
        for (std::size_t i = 0; i < 4; ++i) {
            ExpectNear(h->Map(row.from[i]), row.to[i], 1e-7, row.name);
        }
        // Four matching corners alone do not prove a perspective: a bilinear blend also hits them,
        // but takes the rectangle's centre to the mean of the corners instead of the crossing of
        // the diagonals.
        ExpectNear(h->Map(DiagonalsMeet(row.from)), DiagonalsMeet(row.to), 1e-7, row.name);
        const std::optional<Homography> back = h->Inverse();
        ASSERT_TRUE(back) << row.name;
        for (std::size_t i = 0; i < 4; ++i) {
            ExpectNear(back->Map(row.to[i]), row.from[i], 1e-7, row.name);
        }
        // After applies its argument first: the point goes through h and the result is then
        // shifted, hence the target plus (7, -2).
        const Homography there = Homography::Shift(7, -2).After(*h);
        ExpectNear(there.Map(row.from[1]), {row.to[1].column + 7, row.to[1].row - 2}, 1e-7,
                   row.name);
    }
}

TEST(Homography, ThroughRefusesPointsWithThreeInALine) {
    // Bad points are tried on either side, as sources and as targets. Two equal points count as
    // three in a line, because a line through them and any third point exists.
    const Quad rect{FramePoint{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    const struct {
        const char* name;
        Quad from;
        Quad to;
    } rows[] = {
        {"three targets on a line", rect, {FramePoint{0, 0}, {200, 0}, {400, 0}, {0, 300}}},
        {"two sources at one point", {FramePoint{0, 0}, {0, 0}, {400, 300}, {0, 300}}, rect},
        {"all on one line", {FramePoint{0, 0}, {1, 1}, {2, 2}, {3, 3}}, rect},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(Homography::Through(row.from, row.to)) << row.name;
    }
}

TEST(Homography, SimilarityIsTheNearestTurnScaleAndShift) {
    const Quad rect{FramePoint{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    const double turn = 3 * M_PI / 180;
    auto turned = [&](FramePoint p, double scale, double shiftColumn) {
        return FramePoint{scale * (std::cos(turn) * p.column - std::sin(turn) * p.row) +
                              shiftColumn,
                          scale * (std::sin(turn) * p.column + std::cos(turn) * p.row) + 20};
    };
    Quad exact;
    for (std::size_t i = 0; i < 4; ++i) {
        exact[i] = turned(rect[i], 1.02, 50);
    }
    // Four pairs give eight equations for the four unknowns of a turn, scale and shift, so corners
    // that do not match exactly can only be fitted.
    const Homography h = Homography::Similarity(rect, exact);
    EXPECT_TRUE(h.IsSimilarity());
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(h.Map(rect[i]), exact[i], 1e-9, "an exact turn");
    }
    // Errors that no turn, scale or shift can take up leave the turn as it was: a shear.
    Quad sheared = exact;
    for (std::size_t i = 0; i < 4; ++i) {
        // Corners 0 and 2 move right by 0.8, corners 1 and 3 left by as much. The errors sum to
        // zero, and so do their products with the corners' columns and rows measured from the
        // centre, so a least-squares fit gets no shift, scale or turn from them and must give the
        // exact mapping again.
        sheared[i].column += i % 2 == 0 ? 0.8 : -0.8;
    }
    const Homography fitted = Homography::Similarity(rect, sheared);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(fitted.Map(rect[i]), exact[i], 1e-9, "corners a little off");
    }
    const std::optional<Homography> back = fitted.Inverse();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsSimilarity());
}

} // namespace
} // namespace zelmora
