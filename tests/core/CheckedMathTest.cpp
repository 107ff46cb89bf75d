/*
 * Checks which faults the checked arithmetic throws and which results it lets through. Each row
 * holds an operation as a callable; FaultOf runs it and turns the exception into an enum value,
 * which the loop compares before it looks at the result. Invalid operations, divisions by zero and
 * overflows are faults, while underflow to zero is an ordinary result. Values travel as long
 * double, so no precision is lost on the way to the comparison.
 */
#include "core/CheckedMath.h"
#include "core/Exception.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace zelmora {
namespace {

enum class Fault { None, InvalidOperation, DivisionByZero, Overflow };

// The operation is stored and not run while the table is built, so that its exception is thrown
// inside FaultOf.
struct Row {
    const char* name;
    std::function<long double()> operation;
    Fault fault;
    long double value; // the result when there is no fault
};

// Writes result only when the operation returns. An exception of another type is not caught here
// and fails the test.
Fault FaultOf(const std::function<long double()>& operation, long double& result) {
    try {
        result = operation();
        return Fault::None;
    } catch (const FloatInvalidOperation&) {
        return Fault::InvalidOperation;
    } catch (const FloatDivisionByZero&) {
        return Fault::DivisionByZero;
    } catch (const FloatOverflow&) {
        return Fault::Overflow;
    }
}

// At namespace scope, so the lambdas in the table can use it without a capture.
const long double nan = std::numeric_limits<long double>::quiet_NaN();
const long double inf = std::numeric_limits<long double>::infinity();

// The kind of fault matters as well: x/0 is a division by zero but 0/0 is invalid, and the
// logarithm of 0 or -0 counts as a division by zero while that of -1 is invalid.
TEST(CheckedMath, RaisesInvalidDivisionByZeroAndOverflowOnly) {
    // The rounding limit 0x1.ffffffp+127 lies halfway between the largest float and 2^128. The tie
    // rounds up and overflows, while a value just below it comes back as FLT_MAX. Rows such as
    // 1e4000L need a long double with more range than a double; the quotient 1e8000 is too large
    // even for the extended format. The exp row uses 710 because a double ends near e^709.78.
    const Row rows[] = {
        {"single: largest float", [] { return NarrowToSingle(FLT_MAX); }, Fault::None, FLT_MAX},
        {"single: just below the rounding limit",
         [] { return NarrowToSingle(0x1.fffffefffp+127L); }, Fault::None, FLT_MAX},
        {"single: the rounding limit", [] { return NarrowToSingle(0x1.ffffffp+127L); },
         Fault::Overflow, 0},
        {"single: negative overflow", [] { return NarrowToSingle(-1e39L); }, Fault::Overflow, 0},
        {"single: infinity", [] { return NarrowToSingle(inf); }, Fault::Overflow, 0},
        {"single: NaN", [] { return NarrowToSingle(nan); }, Fault::InvalidOperation, 0},
        {"single: underflow to zero", [] { return NarrowToSingle(1e-50L); }, Fault::None, 0},
        {"single: rounds to nearest", [] { return NarrowToSingle(0.1L); }, Fault::None, 0.1f},
        {"double: largest double", [] { return NarrowToDouble(DBL_MAX); }, Fault::None, DBL_MAX},
        {"double: overflow", [] { return NarrowToDouble(1e309L); }, Fault::Overflow, 0},
        {"double: underflow to zero", [] { return NarrowToDouble(1e-400L); }, Fault::None, 0},
        {"divide: 1/3 in extended", [] { return CheckedDivide(1, 3); }, Fault::None, 1.0L / 3},
        {"divide: x/0", [] { return CheckedDivide(-1, 0); }, Fault::DivisionByZero, 0},
        {"divide: 0/0", [] { return CheckedDivide(0, 0); }, Fault::InvalidOperation, 0},
        {"divide: inf/inf", [] { return CheckedDivide(inf, inf); }, Fault::InvalidOperation, 0},
        {"divide: overflow", [] { return CheckedDivide(1e4000L, 1e-4000L); }, Fault::Overflow, 0},
        {"divide: underflow", [] { return CheckedDivide(1e-4000L, 1e4000L); }, Fault::None, 0},
        // The double result comes back at full width: ln 100 is no float.
        {"ln: of 100", [] { return LnSingle(100); }, Fault::None, std::log(100.0)},
        {"ln: of 0", [] { return LnSingle(0); }, Fault::DivisionByZero, 0},
        {"ln: of -0", [] { return LnSingle(-0.0f); }, Fault::DivisionByZero, 0},
        {"ln: of -1", [] { return LnSingle(-1); }, Fault::InvalidOperation, 0},
        {"ln: of NaN", [] { return CheckedLn(std::nan("")); }, Fault::InvalidOperation, 0},
        {"exp: of 1", [] { return ExpSingle(1); }, Fault::None, std::exp(1.0)},
        {"exp: overflow", [] { return ExpSingle(710); }, Fault::Overflow, 0},
        {"exp: underflow", [] { return ExpSingle(-1000); }, Fault::None, 0},
        {"pow: base widened, result not narrowed", [] { return PowerSingle(0.1f, 2); }, Fault::None,
         static_cast<double>(0.1f) * static_cast<double>(0.1f)},
        {"pow: (-2)^3", [] { return PowerSingle(-2, 3); }, Fault::None, -8},
        {"pow: 0^0", [] { return PowerSingle(0, 0); }, Fault::None, 1},
        {"pow: 0^-1", [] { return PowerSingle(0, -1); }, Fault::DivisionByZero, 0},
        {"pow: overflow", [] { return PowerSingle(2, 1024); }, Fault::Overflow, 0},
        {"pow: underflow", [] { return PowerSingle(2, -1100); }, Fault::None, 0},
        {"pow: square root", [] { return CheckedPow(0.2, 0.5); }, Fault::None, std::sqrt(0.2)},
        {"pow: (-8)^(1/3)", [] { return CheckedPow(-8, 1.0 / 3); }, Fault::InvalidOperation, 0},
    };
    for (const Row& row : rows) {
        long double result = 0;
        EXPECT_EQ(FaultOf(row.operation, result), row.fault) << row.name;
        // With a fault the value column is just a filler, so it is not compared.
        if (row.fault == Fault::None) {
            // Exact equality also checks the width: 0.1f squared must match the product formed in
            // double, which a result narrowed to single would miss.
            EXPECT_EQ(result, row.value) << row.name;
        }
    }
}

} // namespace
} // namespace zelmora
