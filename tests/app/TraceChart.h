#pragma once

#include "core/extraction/CurveTrace.h"

#include <QColor>
#include <QImage>
#include <functional>
#include <vector>

// Test charts for curve following, drawn the way plotting programs draw them: a white 600 x 400
// picture, a grey grid every 50 pixels inside the frame, black axes along its left and bottom
// sides with ticks and tick labels, and anti-aliased curves 2 pixels wide over them.
constexpr int ChartLeft = 60;
constexpr int ChartRight = 560;
constexpr int ChartTop = 30;
constexpr int ChartBottom = 330;
const QColor ChartGrid(190, 190, 190);

// A curve row = f(column) in picture pixels, where the pixel (c, r) covers the square of side 1
// centred on (c, r), drawn from column `from` to column `to`.
struct ChartCurve {
    std::function<double(double)> f;
    double from;
    double to;
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
};

QImage MakeTraceChart(const std::vector<ChartCurve>& curves);

// The charts' wave and the columns it is drawn across.
double Wave(double c);
constexpr double WaveFrom = 70;
constexpr double WaveTo = 550;
// The rows a curve drawn from WaveFrom to WaveTo shows: the pen's square cap paints each end half
// the pen's width beyond it, so the columns past an end show the end itself.
std::function<double(double)> Drawn(double (*f)(double));

// How far the traced rows lie from the curve's true rows at their columns, in pixels.
struct TraceError {
    double mean = 0;
    double max = 0;
};
TraceError ErrorAgainst(const std::vector<zelmora::TracedPoint>& points,
                        const std::function<double(double)>& f);
