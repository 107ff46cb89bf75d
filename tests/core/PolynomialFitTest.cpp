#include "core/PolynomialFit.h"

#include "core/Exception.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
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
        const auto cell = [&c](int col, int row) {
            return c.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        };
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

} // namespace
} // namespace zelmora
