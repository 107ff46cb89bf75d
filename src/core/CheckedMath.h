#pragma once

// Arithmetic with the program's fault rules: an invalid operation, a division by zero or an
// overflow throws (FloatInvalidOperation, FloatDivisionByZero, FloatOverflow); underflow and
// inexact results do not. Intermediates that must be extended precision are long double.

namespace zelmora {

// Rounds to single precision; throws FloatOverflow when the result does not fit (a non-finite
// argument throws too: FloatInvalidOperation for NaN, FloatOverflow for an infinity).
float NarrowToSingle(long double value);
// Rounds to double precision with the same checks.
double NarrowToDouble(long double value);

// numerator / denominator in extended precision; 0/0 throws FloatInvalidOperation, x/0
// FloatDivisionByZero, a non-finite quotient FloatOverflow.
long double CheckedDivide(long double numerator, long double denominator);

// The three single-precision maths operations: the argument widened to double, the standard
// function applied, the double result returned at full width.
double LnSingle(float x);            // x < 0 or NaN: invalid; x == 0: division by zero
double ExpSingle(float x);           // overflow throws
double PowerSingle(float base, int exponent);

// The standard functions on doubles with the same checks.
double CheckedLn(double x);
double CheckedExp(double x);
double CheckedPow(double base, double exponent);

} // namespace zelmora
