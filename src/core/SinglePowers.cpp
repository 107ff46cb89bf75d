#include "core/SinglePowers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace zelmora {

// Why a product can stand in for std::pow.
//
// The C library's pow is not correctly rounded: glibc's (since 2.28, Debian 12 ships 2.36)
// documents a worst-case error of 0.54 units in the last place for results in the normal range,
// and it does misround now and then (the tests hold a few such powers). But if the exact value
// y = x^k lies within 0.4375 ULP of a double D, both neighbours of D are more than 0.5625 ULP away
// from y, farther than pow can be off: pow returns D. Only the powers within 1/16 ULP of a
// midpoint between two doubles are left to pow itself.
//
// A single x has 24 significant bits, so x^2 = x * x is exact in double (the arithmetic rounds to
// nearest, the only mode the program uses). Each higher power is
// carried as an unevaluated sum h + l of two doubles, x^k = (h + l) * x:
// - h * x is taken exactly as its rounded product p plus an error e (Dekker's product: h cut into
//   two halves of at most 26 bits by Veltkamp's split, each half times the 24-bit x exact);
// - l * x and e + l * x are rounded, together less than 2^-104 relative to x^k;
// - p + (e + l * x) is renormalised (Fast2Sum) into the double D nearest to the pair and the exact
//   remainder t, which become h and l of the next step.
// A thousand steps would keep the pair within 2^-94 relative of x^k, under 2^-41 ULP: so
// |t| < 0.4375 ULP(D) puts y within 0.4376 ULP of D, and D is pow's result.
//
// Where the argument has a gap, std::pow answers:
// - D a power of two: the doubles below it are spaced half as wide as those above, and pow's
//   error bound does not exclude the double just below;
// - results beyond [2^-900, 2^990]: near overflow pow may return an infinity, near the subnormal
//   range its error bound no longer holds and the pair would lose bits, and the split of h must
//   not overflow. The range is checked on x's exponent before the first step, which also sends
//   zeros, infinities and NaN to pow.
// A negative x needs no care: the steps and the bound are the same for negative values.

namespace {

constexpr int kLowestExponent = -900;
constexpr int kHighestExponent = 990;
constexpr std::uint64_t kExponentMask = 0x7ff0000000000000;
constexpr int kFractionBits = 52;

// The exponent e of a finite non-zero x, 2^e <= |x| < 2^(e+1); 1024 for infinities and NaN,
// -1023 for zero.
int ExponentOf(double x) {
    return static_cast<int>((std::bit_cast<std::uint64_t>(x) & kExponentMask) >> kFractionBits) -
           1023;
}

// True when every power x^3 .. x^highest lies within [2^kLowestExponent, 2^kHighestExponent]:
// |x|^k lies in [2^(k e), 2^(k (e + 1))) for x's exponent e.
bool PowersInRange(double x, std::int64_t highest) {
    const std::int64_t e = ExponentOf(x);
    return highest * e >= kLowestExponent && highest * (e + 1) <= kHighestExponent;
}

// The steps run across a run of xs, power by power, so that the chains of the xs overlap, in a
// loop of a fixed length over arrays of one object, which the compiler turns into vector code.
constexpr std::size_t kRun = 64;

struct RunOfPowers {
    std::array<double, kRun> x;
    // The current power of each x as h + l, h the double nearest to it.
    std::array<double, kRun> h;
    std::array<double, kRun> l;
    // Positive when h is proven to be pow's result: h is no power of two and |l| < 0.4375 ULP(h).
    std::array<double, kRun> slack;

    // x^k -> x^(k+1) for every x of the run.
    void Step() {
        for (std::size_t j = 0; j < kRun; ++j) {
            const double p = h[j] * x[j];
            const double scaled = 134217729.0 * h[j]; // (2^27 + 1) h: Veltkamp's split
            const double hHigh = scaled - (scaled - h[j]);
            const double hLow = h[j] - hHigh;
            const double rest = ((hHigh * x[j] - p) + hLow * x[j]) + l[j] * x[j];
            const double sum = p + rest;
            const double remainder = rest - (sum - p);
            h[j] = sum;
            l[j] = remainder;
            // 2^e for the sum's exponent e; the doubles around the sum are 2^(e - 52) apart. The
            // range check keeps both normal, and the differences below have the sign of the
            // exact ones: the first is 0 only for a power of two, the second is positive only
            // within 0.4375 ULP.
            const double magnitude =
                std::bit_cast<double>(std::bit_cast<std::uint64_t>(sum) & kExponentMask);
            const double aboveMagnitude = std::fabs(sum) - magnitude;
            const double withinUlps = 0x1.cp-54 * magnitude - std::fabs(remainder);
            slack[j] = withinUlps < aboveMagnitude ? withinUlps : aboveMagnitude;
        }
    }
};

// The powers of xs[first .. first + size), size <= kRun, into their columns of powers; returns
// the number of pow calls.
std::size_t PowersOfRun(std::span<const float> xs, std::size_t first, std::size_t size,
                        std::size_t count, std::span<double> powers) {
    const std::size_t n = xs.size();
    const auto power = [&](std::size_t k, std::size_t j) -> double& {
        return powers[k * n + first + j];
    };
    const auto pow = [&](std::size_t k, std::size_t j) {
        return std::pow(static_cast<double>(xs[first + j]), static_cast<double>(k));
    };
    const auto highest = static_cast<std::int64_t>(count) - 1;
    // The xs in range are packed into the run's first places (place[i] is the j of place i); the
    // places after them hold 1.5 to keep the steps on ordinary numbers, and are never read.
    RunOfPowers run;
    std::array<std::size_t, kRun> place;
    std::size_t places = 0;
    std::array<std::size_t, kRun> outOfRange;
    std::size_t outOfRangeCount = 0;
    for (std::size_t j = 0; j < size; ++j) {
        const double x = xs[first + j];
        // x^0 = 1 for every x, NaN included; x^1 and x^2 are exact, and pow's error is below one
        // ULP.
        for (std::size_t k = 0; k < count && k < 3; ++k) {
            power(k, j) = k == 0 ? 1.0 : k == 1 ? x : x * x;
        }
        if (PowersInRange(x, highest)) {
            run.x[places] = x;
            place[places++] = j;
        } else {
            outOfRange[outOfRangeCount++] = j;
        }
    }
    if (count <= 3) {
        return 0;
    }
    for (std::size_t i = places; i < kRun; ++i) {
        run.x[i] = 1.5;
    }
    for (std::size_t i = 0; i < kRun; ++i) {
        run.h[i] = run.x[i] * run.x[i];
        run.l[i] = 0.0;
    }

    std::size_t calls = 0;
    std::array<std::size_t, kRun> unsettled;
    for (std::size_t k = 3; k < count; ++k) {
        run.Step();
        // The places left to pow are gathered without a branch, which would be mispredicted
        // for every eighth power or so.
        std::size_t unsettledCount = 0;
        for (std::size_t i = 0; i < places; ++i) {
            power(k, place[i]) = run.h[i];
            unsettled[unsettledCount] = place[i];
            unsettledCount += run.slack[i] > 0 ? 0u : 1u;
        }
        for (std::size_t u = 0; u < unsettledCount; ++u) {
            power(k, unsettled[u]) = pow(k, unsettled[u]);
        }
        calls += unsettledCount;
    }
    for (std::size_t u = 0; u < outOfRangeCount; ++u) {
        for (std::size_t k = 3; k < count; ++k) {
            power(k, outOfRange[u]) = pow(k, outOfRange[u]);
        }
    }
    return calls + outOfRangeCount * (count - 3);
}

} // namespace

std::size_t PowersOfSingles(std::span<const float> xs, std::size_t count,
                            std::span<double> powers) {
    std::size_t calls = 0;
    for (std::size_t first = 0; first < xs.size(); first += kRun) {
        calls += PowersOfRun(xs, first, std::min(kRun, xs.size() - first), count, powers);
    }
    return calls;
}

} // namespace zelmora
