#include "core/PolynomialFit.h"

#include "core/CheckedMath.h"
#include "core/NumberText.h"
#include "core/TMatrixClass.h"

#include <cstddef>

namespace zelmora {

namespace {

// sum + a * b with the extended intermediate rounded to double when stored.
double Accumulate(double sum, long double a, long double b) {
    return NarrowToDouble(sum + a * b);
}

} // namespace

void ReadFitPoints(int rowCount, const std::function<std::string(int col, int row)>& cell8bit,
                   std::vector<float>& fitX, std::vector<float>& fitY) {
    fitX.clear();
    fitY.clear();
    for (int r = 1; r < rowCount; ++r) {
        const std::string xText = cell8bit(0, r);
        const std::string yText = cell8bit(1, r);
        if (xText.empty() || yText.empty()) {
            continue;
        }
        const float x = NarrowToSingle(ParseNumber(xText));
        const float y = NarrowToSingle(ParseNumber(yText));
        fitX.push_back(x);
        fitY.push_back(y);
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

    // Row w of the normal equations belongs to the power m - 1 - w.
    std::vector<double> b(static_cast<std::size_t>(m), 0.0);
    for (int w = 0; w < m; ++w) {
        double& sum = b[static_cast<std::size_t>(w)];
        for (std::size_t i = 0; i < n; ++i) {
            sum = Accumulate(sum, v[i], PowerSingle(u[i], m - 1 - w));
        }
    }

    // S_k, the sum of u^(2m-2-k), fills the anti-diagonal r + c = k.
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
    coefficients.reserve(b.size());
    for (int j = 0; j < m; ++j) {
        double c = 0.0;
        for (int d = 0; d < m; ++d) {
            c = Accumulate(c, a.GetElement(j, d), b[static_cast<std::size_t>(d)]);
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
    float e = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float d = NarrowToSingle(
            static_cast<long double>(EvaluateFittedFunction(coefficients, fitX[i], xLog, yLog)) -
            fitY[i]);
        e = NarrowToSingle(e + static_cast<long double>(PowerSingle(d, 2)));
    }
    return CheckedPow(NarrowToDouble(CheckedDivide(e, static_cast<long double>(n))), 0.5);
}

} // namespace zelmora
