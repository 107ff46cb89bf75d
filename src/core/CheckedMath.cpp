/*
 * Wraps division, logarithm, exponential and power so that a fault surfaces as an exception
 * instead of a NaN or an infinity. Bad arguments are rejected first, because they decide which
 * exception is thrown; CheckResult then judges what the library function returned. The
 * single-precision entries widen their argument and forward to the double versions.
 */
#include "core/CheckedMath.h"

#include "core/Exception.h"

#include <cmath>

namespace zelmora {

namespace {

// A library result that is not finite although the argument was acceptable.
double CheckResult(double result) {
    if (std::isnan(result)) {
        throw FloatInvalidOperation();
    }
    if (std::isinf(result)) {
        throw FloatOverflow();
    }
    return result;
}

} // namespace

void ThrowNarrowingFault(long double value) {
    if (std::isnan(value)) {
        throw FloatInvalidOperation();
    }
    throw FloatOverflow();
}

long double CheckedDivide(long double numerator, long double denominator) {
    if (std::isnan(numerator) || std::isnan(denominator) ||
        (std::isinf(numerator) && std::isinf(denominator))) {
        throw FloatInvalidOperation();
    }
    if (denominator == 0) {
        if (numerator == 0) {
            throw FloatInvalidOperation();
        }
        throw FloatDivisionByZero();
    }
    const long double quotient = numerator / denominator;
    // An infinite numerator over a finite divisor also ends here, while a finite one over an
    // infinity gives 0 and passes.
    if (std::isinf(quotient)) {
        throw FloatOverflow();
    }
    return quotient;
}

double LnSingle(float x) {
    return CheckedLn(x);
}

// The result may exceed the single range: 89 gives about 4.5e38, which is still a valid double.
double ExpSingle(float x) {
    return CheckedExp(x);
}

double PowerSingle(float base, int exponent) {
    return CheckedPow(base, static_cast<double>(exponent));
}

double CheckedLn(double x) {
    if (std::isnan(x) || x < 0) {
        throw FloatInvalidOperation();
    }
    if (x == 0) {
        throw FloatDivisionByZero();
    }
    return CheckResult(std::log(x));
}

double CheckedExp(double x) {
    if (std::isnan(x)) {
        throw FloatInvalidOperation();
    }
    return CheckResult(std::exp(x));
}

double CheckedPow(double base, double exponent) {
    // std::pow(NaN, 0) is 1, so CheckResult alone would miss a NaN argument.
    if (std::isnan(base) || std::isnan(exponent)) {
        throw FloatInvalidOperation();
    }
    // std::pow would return an infinity here, which CheckResult would report as an overflow.
    if (base == 0 && exponent < 0) {
        throw FloatDivisionByZero();
    }
    // A negative base has a real power only for an integral exponent.
    if (base < 0 && std::isfinite(exponent) && std::trunc(exponent) != exponent) {
        throw FloatInvalidOperation();
    }
    return CheckResult(std::pow(base, exponent));
}

} // namespace zelmora
