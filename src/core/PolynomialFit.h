#pragma once

#include "core/CellReader.h"

#include <optional>
#include <string>
#include <vector>

namespace zelmora {

// A point of the table in diagram units.
struct FitPoint {
    float x = 0;
    float y = 0;
};

// One table row as the fit reads it: nothing when its x or y text is empty; otherwise the x text,
// then the y text, read with ParseNumber and narrowed to single precision. Throws what those throw
// (Exception("Hibás érték!") for a rejected text, FloatOverflow for a value beyond a single).
std::optional<FitPoint> ReadFitPoint(const std::string& xText, const std::string& yText);

// Reads the fit's points from the point table: data rows 1 .. rowCount - 1 in order, each read by
// ReadFitPoint from its x and y text (column 0, 1 of `cell8bit(col, row)`), a row without a point
// skipped. The vectors are emptied first. A rejected text throws and leaves the points of the rows
// above it.
void ReadFitPoints(int rowCount, const CellReader& cell8bit, std::vector<float>& fitX,
                   std::vector<float>& fitY);

// False when a point has no real logarithm on a logarithmic axis (x <= 0 with xLog, y <= 0 with
// yLog).
bool PointsFitLogAxes(const std::vector<float>& fitX, const std::vector<float>& fitY, bool xLog,
                      bool yLog);

// Least-squares polynomial of `degree` (0 or more) through the points by the normal equations,
// against u = ln x when xLog and for v = ln y when yLog. The coefficients come highest power first;
// nullopt when the normal matrix has no inverse. Throws the floating-point faults (a logarithm of
// a value <= 0, a power sum that overflows).
std::optional<std::vector<double>> FitPolynomial(const std::vector<float>& fitX,
                                                 const std::vector<float>& fitY, int degree,
                                                 bool xLog, bool yLog);

// Horner's rule over coefficients (highest power first) in single precision, rounded after every
// step; 0 without coefficients. Throws FloatOverflow when a step does not fit a single.
float EvaluatePolynomial(const std::vector<double>& coefficients, float x);

// The fitted function in diagram units: P(ln x) when xLog, exp of the polynomial's value when
// yLog, P(x) when both are clear. Throws the floating-point faults (x <= 0 with xLog, overflow).
float EvaluateFittedFunction(const std::vector<double>& coefficients, float x, bool xLog,
                             bool yLog);

// Root-mean-square residual of the fitted function over the points, in diagram units. The
// residuals and their squared sum are single precision; the mean and its root are double.
double FitError(const std::vector<double>& coefficients, const std::vector<float>& fitX,
                const std::vector<float>& fitY, bool xLog, bool yLog);

} // namespace zelmora
