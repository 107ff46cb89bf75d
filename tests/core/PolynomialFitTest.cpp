#include "core/PolynomialFit.h"

#include "core/CheckedMath.h"
#include "core/Exception.h"
#include "core/NumberText.h"
#include "core/TMatrixClass.h"
#include "support/TableCells.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace zelmora {
namespace {

struct Points {
    std::vector<float> x;
    std::vector<float> y;
};

std::vector<std::string> Texts(const std::vector<double>& coefficients) {
    std::vector<std::string> texts;
    for (double c : coefficients) {
        texts.push_back(FormatGeneral(c, 6, '.'));
    }
    return texts;
}

TEST(PolynomialFitTest, LinearWorkedExamples) {
    struct Case {
        const char* name;
        Points points;
        std::vector<std::string> coefficients;
        std::string error;
    };
    const Case cases[] = {
        {"exact line", {{0, 1, 2}, {1, 3, 5}}, {"2", "1"}, "0"},
        {"zigzag", {{0, 1, 2, 3}, {0, 1, 0, 1}}, {"0.2", "0.2"}, "0.447214"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto coefficients = FitPolynomial(c.points.x, c.points.y, 1, false, false);
        ASSERT_TRUE(coefficients.has_value());
        EXPECT_EQ(Texts(*coefficients), c.coefficients);
        const double h = FitError(*coefficients, c.points.x, c.points.y, false, false);
        EXPECT_EQ(FormatGeneral(h, 6, '.'), c.error);
    }
}

TEST(PolynomialFitTest, ErrorIsFormedInSinglePrecision) {
    // The coefficients are a few units in the last place off 2 and 1; evaluated in single
    // precision they round to 2 and 1 and every residual vanishes.
    const Points line{{0, 1, 2}, {1, 3, 5}};
    const auto exact = FitPolynomial(line.x, line.y, 1, false, false);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(FitError(*exact, line.x, line.y, false, false), 0.0);

    // Residuals 0.2f, -0.6f, 0.6f, -0.2f (as singles); their squares summed with rounding to
    // single after every addition give 0x1.99999cp-1, a double sum would give H = 0.4472136105.
    const Points zigzag{{0, 1, 2, 3}, {0, 1, 0, 1}};
    const auto fitted = FitPolynomial(zigzag.x, zigzag.y, 1, false, false);
    ASSERT_TRUE(fitted.has_value());
    EXPECT_EQ(FitError(*fitted, zigzag.x, zigzag.y, false, false),
              std::pow(0x1.99999cp-1f / 4.0, 0.5));
}

TEST(PolynomialFitTest, HigherDegreeRecoversExactPolynomial) {
    // y = x^2 - 2x + 3 and y = x^6 + 1 sampled on integers.
    const Points quadratic{{-1, 0, 1, 2, 3}, {6, 3, 2, 3, 6}};
    const auto c2 = FitPolynomial(quadratic.x, quadratic.y, 2, false, false);
    ASSERT_TRUE(c2.has_value());
    EXPECT_EQ(Texts(*c2), (std::vector<std::string>{"1", "-2", "3"}));

    Points sixth;
    for (int i = 0; i < 7; ++i) {
        sixth.x.push_back(static_cast<float>(i) / 2);
        sixth.y.push_back(std::pow(static_cast<float>(i) / 2, 6.0f) + 1);
    }
    const auto c6 = FitPolynomial(sixth.x, sixth.y, 6, false, false);
    ASSERT_TRUE(c6.has_value());
    ASSERT_EQ(c6->size(), 7u);
    EXPECT_NEAR((*c6)[0], 1, 1e-6);
    for (std::size_t j = 1; j < 6; ++j) {
        EXPECT_NEAR((*c6)[j], 0, 1e-5) << j;
    }
    EXPECT_NEAR((*c6)[6], 1, 1e-6);
}

TEST(PolynomialFitTest, SingularNormalMatrixGivesNoCoefficients) {
    EXPECT_FALSE(FitPolynomial({1, 1}, {1, 3}, 1, false, false).has_value());
}

TEST(PolynomialFitTest, LogLogFitOfAPowerLaw) {
    // y = 3 x^2 is the line ln y = 2 ln x + ln 3.
    const Points points{{1, 2, 3, 4, 5}, {3, 12, 27, 48, 75}};
    const auto coefficients = FitPolynomial(points.x, points.y, 1, true, true);
    ASSERT_TRUE(coefficients.has_value());
    EXPECT_NEAR((*coefficients)[0], 2, 1e-6);
    EXPECT_NEAR((*coefficients)[1], std::log(3.0), 1e-6);
    EXPECT_EQ(Texts(*coefficients), (std::vector<std::string>{"2", "1.09861"}));
    // In diagram units the curve passes through the points up to single-precision rounding.
    EXPECT_NEAR(EvaluateFittedFunction(*coefficients, 4, true, true), 48, 1e-4);
    EXPECT_LT(FitError(*coefficients, points.x, points.y, true, true), 1e-4);
}

TEST(PolynomialFitTest, EvaluatePolynomialRunsInSinglePrecision) {
    EXPECT_EQ(EvaluatePolynomial({}, 3), 0.0f);
    EXPECT_EQ(EvaluatePolynomial({1, 0, -1}, 3), 8.0f);
    EXPECT_EQ(EvaluatePolynomial({0.1}, 3), 0.1f);
    // At x = 2^24 the middle step 2^24 + 0.5 rounds to 2^24 in single precision, so the last
    // step cancels to 0; carried in double it would give 2^23.
    EXPECT_EQ(EvaluatePolynomial({1, 0.5, -281474976710656.0}, 16777216.0f), 0.0f);
    EXPECT_THROW(EvaluatePolynomial({1e30, 0, 0}, 1e10f), FloatOverflow);
}

TEST(PolynomialFitTest, FittedFunctionInDiagramUnits) {
    const double ln2 = std::log(2.0);
    EXPECT_EQ(EvaluateFittedFunction({2, 1}, 3, false, false), 7.0f);
    EXPECT_NEAR(EvaluateFittedFunction({1, 0}, std::exp(1.0f), true, false), 1.0f, 1e-7);
    EXPECT_EQ(EvaluateFittedFunction({0, ln2}, 5, false, true), 2.0f);
    EXPECT_NEAR(EvaluateFittedFunction({2, std::log(3.0)}, 2, true, true), 12.0f, 1e-5);
    EXPECT_THROW(EvaluateFittedFunction({1, 0}, 0, true, false), FloatDivisionByZero);
    EXPECT_THROW(EvaluateFittedFunction({1, 0}, -1, true, false), FloatInvalidOperation);

    // The residuals are those of the curve in diagram units (2 - 1 and 2 - 3), not of ln y.
    EXPECT_EQ(FitError({0, ln2}, {1, 2}, {1, 3}, false, true), 1.0);
}

TEST(PolynomialFitTest, PointsFitLogAxes) {
    struct Case {
        const char* name;
        Points points;
        bool xLog, yLog, expected;
    };
    const Case cases[] = {
        {"linear axes take anything", {{0, 1}, {-1, 1}}, false, false, true},
        {"log x refuses x 0", {{0, 1}, {1, 1}}, true, false, false},
        {"log y refuses y -0", {{1, 2}, {1, -0.0f}}, true, true, false},
        {"log y alone lets x be negative", {{-1, 2}, {1, 2}}, false, true, true},
        {"tiny positive values fit", {{0.5f, 2}, {1e-30f, 2}}, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointsFitLogAxes(c.points.x, c.points.y, c.xLog, c.yLog), c.expected) << c.name;
    }
}

TEST(PolynomialFitTest, ReadFitPoints) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows; // the header row first
        std::vector<float> x;
        std::vector<float> y;
        std::string error; // empty when the reading completes
    };
    const Case cases[] = {
        {"incomplete rows skipped, rows after an empty one read",
         {{"x", "y"}, {"1", "2"}, {"", "5"}, {"3", ""}, {"", ""}, {"4,5", "0.1"}},
         {1, 4.5f},
         {2, 0.1f},
         ""},
        {"a blank is not empty: rows above it kept",
         {{"x", "y"}, {"1", "2"}, {" ", "3"}, {"5", "6"}},
         {1},
         {2},
         "Hibás érték!"},
        {"a rejected y drops its whole row",
         {{"x", "y"}, {"0", "1"}, {"1", "abc"}, {"2", "3"}},
         {0},
         {1},
         "Hibás érték!"},
        {"too large for a single",
         {{"x", "y"}, {"1", "1e300"}},
         {},
         {},
         "Lebegőpontos túlcsordulás"},
        {"header only", {{"x", "y"}}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> fitX{9, 9, 9};
        std::vector<float> fitY{9};
        const zelmora::CellReader cell = CellsOf(c.rows);
        std::string error;
        try {
            ReadFitPoints(static_cast<int>(c.rows.size()), cell, fitX, fitY);
        } catch (const Exception& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fitX, c.x);
        EXPECT_EQ(fitY, c.y);
    }
}

// The fit and its error line as first written: every sum of the normal equations is a pass of its
// own over the points, every power the checked pow, every step checked as it is taken, and the
// error line evaluates one point after the other. The faster fit must give the same bits and the
// same fault in every case.
namespace reference {

double Accumulate(double sum, long double a, long double b) {
    return NarrowToDouble(sum + a * b);
}

std::optional<std::vector<double>> FitPolynomial(const std::vector<float>& fitX,
                                                 const std::vector<float>& fitY, int degree,
                                                 bool xLog, bool yLog) {
    const int m = degree + 1;
    const std::size_t n = fitX.size();

    std::vector<float> u(n);
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        u[i] = xLog ? NarrowToSingle(LnSingle(fitX[i])) : fitX[i];
        v[i] = yLog ? LnSingle(fitY[i]) : fitY[i];
    }

    std::vector<double> b(static_cast<std::size_t>(m), 0.0);
    for (int w = 0; w < m; ++w) {
        double& bw = b[static_cast<std::size_t>(w)];
        for (std::size_t i = 0; i < n; ++i) {
            bw = Accumulate(bw, v[i], PowerSingle(u[i], m - 1 - w));
        }
    }

    TMatrixClass a(m);
    for (int k = 0; k <= 2 * m - 2; ++k) {
        double s = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            s = NarrowToDouble(s + static_cast<long double>(PowerSingle(u[i], 2 * m - 2 - k)));
        }
        for (int r = 0; r < m; ++r) {
            const int c = k - r;
            if (c >= 0 && c < m) {
                a.SetElement(r, c, s);
            }
        }
    }

    if (!a.Invert()) {
        return std::nullopt;
    }

    std::vector<double> coefficients;
    for (int j = 0; j < m; ++j) {
        double c = 0.0;
        for (int d = 0; d < m; ++d) {
            c = Accumulate(c, a.GetElement(j, d), b[static_cast<std::size_t>(d)]);
        }
        coefficients.push_back(c);
    }
    return coefficients;
}

double FitError(const std::vector<double>& coefficients, const std::vector<float>& fitX,
                const std::vector<float>& fitY, bool xLog, bool yLog) {
    const std::size_t n = fitX.size();
    float e = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float d = NarrowToSingle(
            static_cast<long double>(EvaluateFittedFunction(coefficients, fitX[i], xLog, yLog)) -
            fitY[i]);
        e = NarrowToSingle(e + static_cast<long double>(PowerSingle(d, 2)));
    }
    return CheckedPow(NarrowToDouble(CheckedDivide(e, static_cast<long double>(n))), 0.5);
}

} // namespace reference

// The message of the fault that `operation` raises, or "" when it raises none.
template <typename Operation> std::string FaultOf(Operation operation) {
    try {
        operation();
        return "";
    } catch (const Exception& e) {
        return e.Message();
    }
}

struct FitCase {
    Points points;
    int degree;
    bool xLog, yLog;
};

// Everything a fit and its error line produce: the faults' messages, the numbers as bits.
struct Outcome {
    std::string fitFault;
    bool solved = false;
    std::vector<std::uint64_t> coefficients;
    std::string errorFault;
    std::uint64_t error = 0;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << std::hexfloat << "{fit fault \"" << outcome.fitFault << "\", coefficients";
    for (std::uint64_t bits : outcome.coefficients) {
        *out << ' ' << std::bit_cast<double>(bits);
    }
    *out << ", error fault \"" << outcome.errorFault << "\", H "
         << std::bit_cast<double>(outcome.error) << '}';
}

using FitFunction = std::optional<std::vector<double>> (*)(const std::vector<float>&,
                                                           const std::vector<float>&, int, bool,
                                                           bool);
using ErrorFunction = double (*)(const std::vector<double>&, const std::vector<float>&,
                                 const std::vector<float>&, bool, bool);

Outcome Run(const FitCase& c, FitFunction fit, ErrorFunction error) {
    Outcome outcome;
    std::optional<std::vector<double>> coefficients;
    outcome.fitFault =
        FaultOf([&] { coefficients = fit(c.points.x, c.points.y, c.degree, c.xLog, c.yLog); });
    if (!coefficients) {
        return outcome;
    }
    outcome.solved = true;
    for (double coefficient : *coefficients) {
        outcome.coefficients.push_back(std::bit_cast<std::uint64_t>(coefficient));
    }
    outcome.errorFault = FaultOf([&] {
        outcome.error = std::bit_cast<std::uint64_t>(
            error(*coefficients, c.points.x, c.points.y, c.xLog, c.yLog));
    });
    return outcome;
}

Outcome RunFit(const FitCase& c) {
    return Run(c, FitPolynomial, FitError);
}

Outcome RunReference(const FitCase& c) {
    return Run(c, reference::FitPolynomial, reference::FitError);
}

std::string Describe(const FitCase& c) {
    std::string text = "degree " + std::to_string(c.degree) + (c.xLog ? " xLog" : "") +
                       (c.yLog ? " yLog" : "") + ", points";
    for (std::size_t i = 0; i < c.points.x.size(); ++i) {
        text += " (" + FormatGeneral(c.points.x[i], 9, '.') + ", " +
                FormatGeneral(c.points.y[i], 9, '.') + ")";
    }
    return text;
}

// Random fits of every degree over data that ranges from tame to hostile: clustered abscissae
// that make the normal matrix ill-conditioned or exactly singular, magnitudes whose twelfth power
// leaves the double range, short binary fractions whose powers are exact or powers of two, values
// without a logarithm, and now and then an infinity or NaN.
class RandomFits {
public:
    FitCase Next() {
        FitCase c;
        // Degree 0 as well: its one power, u^0, hides a NaN from every sum.
        c.degree = Uniform(0, 6);
        c.xLog = Chance(0.3);
        c.yLog = Chance(0.3);
        const int m = c.degree + 1;
        const int n = Chance(0.05) ? Uniform(m, 400) : Uniform(m, 4 * m);
        const int xKind = Uniform(0, 5);
        const int yKind = Uniform(0, 3);
        const float centre = Magnitude(0, 6) * Sign(0.2);
        const float spread = centre * Magnitude(-7, -2);
        // Small integers make the elimination exact, so that too few of them give a zero pivot.
        const std::vector<float> distinct =
            Chance(0.5) ? std::vector<float>{0, 1, -1}
                        : std::vector<float>{Magnitude(-3, 3), Magnitude(-3, 3), Magnitude(-3, 3)};
        for (int i = 0; i < n; ++i) {
            float x = 0;
            switch (xKind) {
            case 0: // a tame range
                x = static_cast<float>(Real(-1, 1) * 100);
                break;
            case 1: // clustered: ill-conditioned, often exactly singular after rounding
                x = centre + spread * static_cast<float>(Real(-1, 1));
                break;
            case 2: // from tiny to beyond what a twelfth power can hold
                x = Magnitude(-40, 38) * Sign(0.3);
                break;
            case 3: // fewer distinct abscissae than coefficients
                x = distinct[static_cast<std::size_t>(Uniform(0, Uniform(0, 2)))];
                break;
            case 4: // short binary fractions: exact powers, many of them powers of two
                x = std::ldexp(static_cast<float>(Uniform(-64, 64)), -Uniform(0, 4));
                break;
            default: // positive, for the logarithmic axes
                x = Magnitude(-5, 5);
                break;
            }
            float y = 0;
            switch (yKind) {
            case 0:
                y = 3 + 2 * x - x * x / 7 + static_cast<float>(Real(-1, 1));
                break;
            case 1:
                y = Magnitude(-3, 3) * Sign(0.1);
                break;
            case 2:
                y = Magnitude(-30, 38) * Sign(0.5);
                break;
            default:
                y = static_cast<float>(Uniform(-2, 2));
                break;
            }
            // Mostly values with a logarithm on a logarithmic axis.
            c.points.x.push_back(c.xLog && Chance(0.95) ? std::fabs(x) : x);
            c.points.y.push_back(c.yLog && Chance(0.95) ? std::fabs(y) : y);
        }
        if (Chance(0.1)) {
            Spoil(c.points.x);
        }
        if (Chance(0.1)) {
            Spoil(c.points.y);
        }
        return c;
    }

private:
    // A few values that fault somewhere, at random places.
    void Spoil(std::vector<float>& values) {
        const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  0.0f,
                                  -0.0f,
                                  -1.0f,
                                  1e30f,
                                  FLT_MAX};
        for (int k = Uniform(1, 3); k > 0; --k) {
            values[static_cast<std::size_t>(Uniform(0, static_cast<int>(values.size()) - 1))] =
                specials[Uniform(0, 7)];
        }
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
    float Sign(double negative) { return Chance(negative) ? -1.0f : 1.0f; }
    // 10^e with e uniform in [low, high], as a single.
    float Magnitude(double low, double high) {
        return static_cast<float>(std::pow(10.0, Real(low, high)));
    }

    std::mt19937_64 rng{20240607};
};

// How a fit ended, for the tally of the random cases.
std::string EndOf(const Outcome& outcome) {
    if (!outcome.fitFault.empty()) {
        return "fit: " + outcome.fitFault;
    }
    if (!outcome.solved) {
        return "singular";
    }
    return "error line: " + outcome.errorFault;
}

TEST(PolynomialFitTest, MatchesTheReferenceBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string none;
    const std::string invalid = FloatInvalidOperation().Message();
    const std::string divisionByZero = FloatDivisionByZero().Message();
    const std::string overflow = FloatOverflow().Message();
    // The worked examples, and faults whose order decides the exception: the right-hand side,
    // summed first, meets a NaN or an infinity (times 0) before the power sums overflow; the first
    // point whose logarithm fails decides; the error line's first residual overflows before a
    // later point's value turns invalid.
    const struct {
        FitCase fit;
        std::string fitFault;
        std::string errorFault;
    } fixed[] = {
        {{{{0, 1, 2}, {1, 3, 5}}, 1, false, false}, none, none},
        {{{{0, 1, 2, 3}, {0, 1, 0, 1}}, 1, false, false}, none, none},
        {{{{-1, 0, 1, 2, 3}, {6, 3, 2, 3, 6}}, 2, false, false}, none, none},
        {{{{1, 2, 3, 4, 5}, {3, 12, 27, 48, 75}}, 1, true, true}, none, none},
        {{{{1, 1e30f, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, nan, 1, 1}}, 6, false, false},
         invalid,
         none},
        {{{{1, 1e30f, 2, 0, 4, 5, 6, 7}, {1, 1, 1, inf, 1, 1, 1, 1}}, 6, false, false},
         invalid,
         none},
        {{{{1, 2, 3, 4, 5, 6, nan}, {1, 2, 3, 4, 5, 6, 7}}, 6, false, false}, invalid, none},
        {{{{1, 2, -inf}, {1, 2, 3}}, 1, false, false}, overflow, none},
        {{{{1, 1e30f, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7}}, 6, false, false}, overflow, none},
        {{{{1, 2, 3, 0, 5, -1, 7}, {1, 2, 3, 4, 5, 6, 7}}, 6, true, false}, divisionByZero, none},
        {{{{1, 2, 3, -1, 5, 0, 7}, {1, 2, 3, 4, 5, 6, 7}}, 6, true, false}, invalid, none},
        {{{{1, 2, inf}, {3e38f, -3e38f, 0}}, 0, false, false}, none, overflow},
    };
    for (const auto& c : fixed) {
        const Outcome expected = RunReference(c.fit);
        EXPECT_EQ(expected.fitFault, c.fitFault) << Describe(c.fit);
        EXPECT_EQ(expected.errorFault, c.errorFault) << Describe(c.fit);
        EXPECT_EQ(RunFit(c.fit), expected) << Describe(c.fit);
    }

    RandomFits fits;
    std::map<std::string, int> ends;
    for (int k = 0; k < 100000; ++k) {
        const FitCase c = fits.Next();
        const Outcome expected = RunReference(c);
        ASSERT_EQ(RunFit(c), expected) << "fit " << k << ": " << Describe(c);
        ++ends[EndOf(expected)];
    }
    // The cases reach every way a fit can end, or the comparison would prove less than it seems.
    for (const std::string& end :
         {"error line: " + none, "error line: " + overflow, std::string("singular"),
          "fit: " + invalid, "fit: " + divisionByZero, "fit: " + overflow}) {
        EXPECT_GT(ends[end], 100) << end;
    }
}

} // namespace
} // namespace zelmora
