#include "core/SinglePowers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zelmora {
namespace {

// The fit takes the powers 0 .. 12 of its abscissae.
constexpr std::size_t kCount = 13;

std::string PowerText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Every power of every x against std::pow, bit for bit (any NaN for a NaN).
void ExpectPowBits(const std::vector<float>& xs, std::size_t count,
                   const std::vector<double>& powers) {
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t j = 0; j < xs.size(); ++j) {
            const double expected = std::pow(static_cast<double>(xs[j]), static_cast<double>(k));
            const double actual = powers[k * xs.size() + j];
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(actual)) << PowerText(xs[j]) << "^" << k;
            } else {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(actual),
                          std::bit_cast<std::uint64_t>(expected))
                    << PowerText(xs[j]) << "^" << k << ": " << PowerText(actual) << " instead of "
                    << PowerText(expected);
            }
        }
    }
}

// The powers 0 .. count - 1 of x alone; returns the number of pow calls.
std::size_t PowCalls(float x, std::size_t count) {
    std::vector<double> powers(count);
    const std::size_t calls = PowersOfSingles(std::vector<float>{x}, count, powers);
    ExpectPowBits({x}, count, powers);
    return calls;
}

TEST(SinglePowersTest, EqualsPowAndCallsItOnlyWhereProductsCannotTell) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x;
        int calls; // of the ten powers x^3 .. x^12; -1: not told
    };
    const Case cases[] = {
        {"exact powers", 3.0f, 0},
        {"exact powers of a negative x", -2.5f, 0},
        {"an ordinary single", 0.1f, -1},
        {"an ordinary negative single", -7.3f, -1},
        {"one", 1.0f, 10},
        {"powers of two", 0.5f, 10},
        {"powers of two, negative", -4.0f, 10},
        {"largest x whose twelfth power stays in range", 0x1.fffffep+81f, -1},
        {"twelfth power near overflow", 0x1p+82f, 10},
        {"overflowing", 1e30f, 10},
        {"largest single", FLT_MAX, 10},
        {"smallest x whose twelfth power stays in range", 0x1.8p-75f, 0},
        {"twelfth power near the subnormals", 0x1.8p-76f, 10},
        {"subnormal single", 0x1p-140f, 10},
        {"zero", 0.0f, 10},
        {"negative zero", -0.0f, 10},
        {"infinity", inf, 10},
        {"negative infinity", -inf, 10},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t calls = PowCalls(c.x, kCount);
        if (c.calls >= 0) {
            EXPECT_EQ(calls, static_cast<std::size_t>(c.calls));
        }
    }
}

TEST(SinglePowersTest, LeavesThePowersNearAMidpointToPow) {
    // pow misrounds each of these powers: its result is the double next to the one nearest to
    // the exact power, which lies within 0.01 ULP of a midpoint (the first exactly on one).
    const struct {
        float x;
        std::size_t k;
    } cases[] = {
        {0x1.e0a78p-7f, 3},  {0x1.eb4db8p+19f, 9},  {-0x1.eb4db8p+19f, 9},
        {0x1.b06ccp-14f, 9}, {0x1.237282p+28f, 10}, {0x1.899f24p-55f, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PowerText(c.x) + "^" + std::to_string(c.k));
        EXPECT_EQ(PowCalls(c.x, c.k + 1) - PowCalls(c.x, c.k), 1u);
    }
}

TEST(SinglePowersTest, RunsOfManyXsAndEveryCount) {
    // More xs than one run of the steps, and not a multiple of it, from tame to out of range,
    // both signs, with a few exact and special values among them.
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> exponent(-90, 90);
    std::vector<float> xs;
    for (int i = 0; i < 1000; ++i) {
        const float magnitude = static_cast<float>(std::exp2(exponent(rng)));
        xs.push_back(rng() % 2 ? magnitude : -magnitude);
    }
    xs[5] = 0;
    xs[64] = 2;
    xs[130] = std::numeric_limits<float>::infinity();
    xs[999] = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t count = 0; count <= kCount + 2; ++count) {
        SCOPED_TRACE(count);
        std::vector<double> powers(count * xs.size());
        PowersOfSingles(xs, count, powers);
        ExpectPowBits(xs, count, powers);
    }
}

} // namespace
} // namespace zelmora
