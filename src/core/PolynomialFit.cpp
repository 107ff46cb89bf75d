#include "core/PolynomialFit.h"

#include "core/CheckedMath.h"
#include "core/NumberText.h"
#include "core/SinglePowers.h"
#include "core/TMatrixClass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

namespace zelmora {

namespace {

// sum + a * b with the extended intermediate rounded to double when stored.
double Accumulate(double sum, long double a, long double b) {
    return NarrowToDouble(sum + a * b);
}

// The sums of the normal equations by the power p of u, each term added in point order:
// weighted[p] = sum of v_i * u_i^p for p < m, plain[p] = sum of u_i^p for p < 2m - 1.
struct PowerSums {
    std::vector<double> weighted;
    std::vector<double> plain;
};

PowerSums ZeroSums(int m) {
    return {std::vector<double>(static_cast<std::size_t>(m), 0.0),
            std::vector<double>(static_cast<std::size_t>(2 * m - 1), 0.0)};
}

// One pass over the points: the powers of a block of points are taken together (a table small
// enough for the first-level cache), then added point by point to every sum, rounded as the
// checked sums round them, but without a check on the way.
PowerSums SumPowers(const std::vector<float>& u, const std::vector<double>& v, int m) {
    PowerSums sums = ZeroSums(m);
    const std::size_t weightedCount = sums.weighted.size();
    const std::size_t plainCount = sums.plain.size();
    constexpr std::size_t kBlock = 64;
    std::vector<double> power(plainCount * kBlock);
    for (std::size_t first = 0; first < u.size(); first += kBlock) {
        const std::size_t size = std::min(kBlock, u.size() - first);
        PowersOfSingles(std::span(u).subspan(first, size), plainCount, power);
        for (std::size_t j = 0; j < size; ++j) {
            const long double weight = v[first + j];
            for (std::size_t p = 0; p < weightedCount; ++p) {
                sums.weighted[p] =
                    static_cast<double>(sums.weighted[p] + weight * power[p * size + j]);
            }
            for (std::size_t p = 0; p < plainCount; ++p) {
                sums.plain[p] = static_cast<double>(sums.plain[p] +
                                                    static_cast<long double>(power[p * size + j]));
            }
        }
    }
    return sums;
}

// The same sums one power at a time from the highest, the right-hand side's first, every step
// checked: this order decides which fault a hostile input raises.
PowerSums SumPowersChecked(const std::vector<float>& u, const std::vector<double>& v, int m) {
    PowerSums sums = ZeroSums(m);
    for (std::size_t p = sums.weighted.size(); p-- > 0;) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            sums.weighted[p] =
                Accumulate(sums.weighted[p], v[i], PowerSingle(u[i], static_cast<int>(p)));
        }
    }
    for (std::size_t p = sums.plain.size(); p-- > 0;) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            sums.plain[p] = NarrowToDouble(
                sums.plain[p] + static_cast<long double>(PowerSingle(u[i], static_cast<int>(p))));
        }
    }
    return sums;
}

// The fitted function at every point with the roundings of EvaluateFittedFunction but without its
// checks, Horner's rule taken one coefficient at a time across all points so that the points'
// chains overlap. A point whose checked evaluation would fault gets NaN: a faulting step leaves an
// infinity or NaN that the later steps keep, and a logarithm that faults is not finite either.
std::vector<float> FittedValuesUnchecked(const std::vector<double>& coefficients,
                                         const std::vector<float>& fitX, bool xLog, bool yLog) {
    std::vector<float> u(fitX);
    if (xLog) {
        for (float& x : u) {
            x = static_cast<float>(std::log(static_cast<double>(x)));
        }
    }
    std::vector<float> s(u.size(), 0.0f);
    for (double c : coefficients) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<float>(c + static_cast<long double>(s[i]) * u[i]);
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!std::isfinite(u[i]) || !std::isfinite(s[i])) {
            s[i] = std::numeric_limits<float>::quiet_NaN();
        } else if (yLog) {
            s[i] = static_cast<float>(std::exp(static_cast<double>(s[i])));
        }
    }
    return s;
}

// The sum of the squared residuals with the roundings of FitError's checked loop but without its
// checks. It is not finite exactly when a step of that loop faults: a fitted value marked NaN, a
// residual beyond the single range and a sum beyond it leave an infinity or NaN that every later
// sum keeps. d * d is pow(d, 2) exactly: the square of a single is exact in extended precision.
float SquaredResidualsUnchecked(const std::vector<float>& fitted, const std::vector<float>& fitY) {
    float e = 0;
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        const auto d = static_cast<float>(static_cast<long double>(fitted[i]) - fitY[i]);
        e = static_cast<float>(e + static_cast<long double>(d) * d);
    }
    return e;
}

template <typename T> bool AllFinite(const std::vector<T>& values) {
    return std::all_of(values.begin(), values.end(), [](T value) { return std::isfinite(value); });
}

} // namespace

std::optional<FitPoint> ReadFitPoint(const std::string& xText, const std::string& yText) {
    if (xText.empty() || yText.empty()) {
        return std::nullopt;
    }
    FitPoint point;
    point.x = NarrowToSingle(ParseNumber(xText));
    point.y = NarrowToSingle(ParseNumber(yText));
    return point;
}

void ReadFitPoints(int rowCount, const CellReader& cell8bit, std::vector<float>& fitX,
                   std::vector<float>& fitY) {
    fitX.clear();
    fitY.clear();
    for (int r = 1; r < rowCount; ++r) {
        if (const std::optional<FitPoint> point = ReadFitPoint(cell8bit(0, r), cell8bit(1, r))) {
            fitX.push_back(point->x);
            fitY.push_back(point->y);
        }
    }
}

bool PointsFitLogAxes(const std::vector<float>& fitX, const std::vector<float>& fitY, bool xLog,
                      bool yLog) {
    for (std::size_t i = 0; i < fitX.size() && i < fitY.size(); ++i) {
        if ((xLog && fitX[i] <= 0) || (yLog && fitY[i] <= 0)) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<double>> FitPolynomial(const std::vector<float>& fitX,
                                                 const std::vector<float>& fitY, int degree,
                                                 bool xLog, bool yLog) {
    const int m = degree + 1;
    const std::size_t n = fitX.size();

    // The abscissae are stored as singles; ln y stays a double.
    std::vector<float> u(n);
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        u[i] = xLog ? NarrowToSingle(LnSingle(fitX[i])) : fitX[i];
        v[i] = yLog ? LnSingle(fitY[i]) : fitY[i];
    }

    // Every fault of the checked sums leaves a trace in the unchecked ones: a u that is not
    // finite, or a sum that is not (an infinite power or a step beyond the double range, after
    // which a sum never turns finite again). Then the checked sums are taken in their own order,
    // which raises the fault they always raised.
    PowerSums sums = SumPowers(u, v, m);
    if (!AllFinite(u) || !AllFinite(sums.weighted) || !AllFinite(sums.plain)) {
        sums = SumPowersChecked(u, v, m);
    }

    // Row r of the normal equations belongs to the power m - 1 - r; the sum of u^(2m-2-k) fills
    // the anti-diagonal r + c = k.
    const auto top = static_cast<std::size_t>(2 * m - 2);
    TMatrixClass a(m);
    for (int r = 0; r < m; ++r) {
        for (int c = 0; c < m; ++c) {
            a.SetElement(r, c, sums.plain[top - static_cast<std::size_t>(r + c)]);
        }
    }

    if (!a.Invert()) {
        return std::nullopt;
    }

    std::vector<double> coefficients;
    coefficients.reserve(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        double c = 0.0;
        for (int d = 0; d < m; ++d) {
            c = Accumulate(c, a.GetElement(j, d),
                           sums.weighted[static_cast<std::size_t>(m - 1 - d)]);
        }
        coefficients.push_back(c);
    }
    return coefficients;
}

float EvaluatePolynomial(const std::vector<double>& coefficients, float x) {
    float s = 0;
    for (double c : coefficients) {
        s = NarrowToSingle(c + static_cast<long double>(s) * x);
    }
    return s;
}

float EvaluateFittedFunction(const std::vector<double>& coefficients, float x, bool xLog,
                             bool yLog) {
    const float u = xLog ? NarrowToSingle(LnSingle(x)) : x;
    const float p = EvaluatePolynomial(coefficients, u);
    return yLog ? NarrowToSingle(ExpSingle(p)) : p;
}

double FitError(const std::vector<double>& coefficients, const std::vector<float>& fitX,
                const std::vector<float>& fitY, bool xLog, bool yLog) {
    const std::size_t n = fitX.size();
    const std::vector<float> fitted = FittedValuesUnchecked(coefficients, fitX, xLog, yLog);
    float e = SquaredResidualsUnchecked(fitted, fitY);
    if (!std::isfinite(e)) {
        e = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Where the unchecked value is not finite, the checked evaluation raises its fault,
            // in point order with the faults of the residuals.
            const float f = std::isfinite(fitted[i])
                                ? fitted[i]
                                : EvaluateFittedFunction(coefficients, fitX[i], xLog, yLog);
            const float d = NarrowToSingle(static_cast<long double>(f) - fitY[i]);
            e = NarrowToSingle(e + static_cast<long double>(d) * d);
        }
    }
    return CheckedPow(NarrowToDouble(CheckedDivide(e, static_cast<long double>(n))), 0.5);
}

} // namespace zelmora
