#pragma once

// Arithmetic with the program's fault rules: an invalid operation, a division by zero or an
// overflow throws (FloatInvalidOperation, FloatDivisionByZero, FloatOverflow); underflow and
// inexact results do not. Intermediates that must be extended precision are long double.

#include <cmath>

namespace zelmora {

// Rounding to nearest overflows exactly when the magnitude reaches the largest finite value plus
// half of its last unit: 2^128 - 2^103 for single, 2^1024 - 2^970 for double. Both are exact in
// extended precision.
inline constexpr long double kSingleOverflowThreshold = 0x1.ffffffp+127L;
inline constexpr long double kDoubleOverflowThreshold = 0x1.fffffffffffff8p+1023L;

// Throws the fault of a narrowing that failed: FloatInvalidOperation for NaN, else FloatOverflow.
[[noreturn]] void ThrowNarrowingFault(long double value);

// Rounds to single precision; throws FloatOverflow when the result does not fit (a non-finite
// argument throws too: FloatInvalidOperation for NaN, FloatOverflow for an infinity). Inline, with
// one comparison that NaN fails as well: reading the table and the fit narrow every value.
inline float NarrowToSingle(long double value) {
    if (!(std::fabs(value) < kSingleOverflowThreshold)) {
        ThrowNarrowingFault(value);
    }
    return static_cast<float>(value);
}

// Rounds to double precision with the same checks.
inline double NarrowToDouble(long double value) {
    if (!(std::fabs(value) < kDoubleOverflowThreshold)) {
        ThrowNarrowingFault(value);
    }
    return static_cast<double>(value);
}

// numerator / denominator in extended precision; 0/0 throws FloatInvalidOperation, x/0
// FloatDivisionByZero, a non-finite quotient FloatOverflow.
long double CheckedDivide(long double numerator, long double denominator);

// The three single-precision maths operations: the argument widened to double, the standard
// function applied, the double result returned at full width.
double LnSingle(float x);  // x < 0 or NaN: invalid; x == 0: division by zero
double ExpSingle(float x); // overflow throws
double PowerSingle(float base, int exponent);

// The standard functions on doubles with the same checks.
double CheckedLn(double x);
double CheckedExp(double x);
double CheckedPow(double base, double exponent);

} // namespace zelmora
