/*
 * Keeps zooms as reduced fractions, compares them exactly and steps them along a fixed ladder. The
 * constructor sets the form that the rest relies on: both terms positive, in lowest terms and
 * small enough to multiply in 64 bits. In, Out and WholePicture find their answers by comparing
 * such fractions, without rounding to floating point; only Percent leaves whole numbers.
 */
#include "core/Zoom.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace zelmora {

namespace {

// Numerators and denominators are at most 2^20, so that a 32-bit coordinate times either term,
// and every cross product of two zooms, fits in 64 bits.
constexpr std::int64_t kMaxTerm = std::int64_t{1} << 20;

// Must stay in ascending order: In and Out search it by bisection, and WholePicture takes its ends
// as limits.
const std::array<Zoom, 20>& Ladder() {
    static const std::array<Zoom, 20> ladder{
        Zoom(1, 20), Zoom(1, 16), Zoom(1, 12), Zoom(1, 10), Zoom(1, 8),  Zoom(1, 6), Zoom(1, 5),
        Zoom(1, 4),  Zoom(1, 3),  Zoom(1, 2),  Zoom(2, 3),  Zoom(1, 1),  Zoom(3, 2), Zoom(2, 1),
        Zoom(3, 1),  Zoom(4, 1),  Zoom(6, 1),  Zoom(8, 1),  Zoom(12, 1), Zoom(16, 1)};
    return ladder;
}

} // namespace

Zoom::Zoom(std::int64_t numerator, std::int64_t denominator) {
    numerator = std::max<std::int64_t>(numerator, 1);
    denominator = std::max<std::int64_t>(denominator, 1);
    const std::int64_t common = std::gcd(numerator, denominator);
    numerator /= common;
    denominator /= common;
    // Larger terms are divided down together, which moves the zoom by a hair.
    const std::int64_t larger = std::max(numerator, denominator);
    if (larger > kMaxTerm) {
        // Rounded up, so that both quotients fit and the constructor calls itself only once.
        // 3000001/2000000 gives the divisor 3, then 1000000/666666, which reduces to
        // 500000/333333.
        const std::int64_t divisor = (larger + kMaxTerm - 1) / kMaxTerm;
        *this = Zoom(std::max<std::int64_t>(numerator / divisor, 1),
                     std::max<std::int64_t>(denominator / divisor, 1));
        return;
    }
    numerator_ = numerator;
    denominator_ = denominator;
}

double Zoom::Percent() const {
    return 100.0 * double(numerator_) / double(denominator_);
}

std::strong_ordering Zoom::operator<=>(const Zoom& other) const {
    // Cross-multiplied, which keeps the order because denominators are positive: 3/2 against 2/3
    // compares 9 with 4.
    return numerator_ * other.denominator_ <=> other.numerator_ * denominator_;
}

Zoom Zoom::In() const {
    const auto& ladder = Ladder();
    // The first step strictly above: 7/10 goes to 1/1, and 1/1 to 3/2. Beyond the last step, max
    // keeps a zoom such as 20/1 from shrinking.
    const auto next = std::upper_bound(ladder.begin(), ladder.end(), *this);
    return next != ladder.end() ? *next : std::max(*this, ladder.back());
}

Zoom Zoom::Out() const {
    const auto& ladder = Ladder();
    // The step before the first one not below this zoom: both 7/10 and 1/1 go to 2/3.
    const auto next = std::lower_bound(ladder.begin(), ladder.end(), *this);
    return next != ladder.begin() ? *std::prev(next) : std::min(*this, ladder.front());
}

Zoom Zoom::WholePicture(std::int64_t pictureWidth, std::int64_t pictureHeight,
                        std::int64_t viewWidth, std::int64_t viewHeight) {
    // The tighter direction decides: a 4000 x 3000 picture in a 1000 x 600 view gives 1/4 and 1/5,
    // so 1/5, shown as 800 x 600.
    const Zoom across(viewWidth, pictureWidth);
    const Zoom down(viewHeight, pictureHeight);
    return std::clamp(std::min(across, down), Ladder().front(), Ladder().back());
}

} // namespace zelmora
