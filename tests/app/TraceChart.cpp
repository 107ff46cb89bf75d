/*
 * Draws synthetic charts whose curves are known functions and measures how far traced points lie
 * from those functions. MakeTraceChart paints grid, axes, labels and curves in that order, so the
 * curves cover the rest, and ErrorAgainst compares rows at the columns the points report.
 */
#include "app/TraceChart.h"

#include "support/ChartAxes.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

QImage MakeTraceChart(const std::vector<ChartCurve>& curves) {
    QImage chart(600, 400, QImage::Format_RGB888);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setPen(ChartGrid);
    // Starts one step inside the frame, as the axes take the left and bottom sides: columns 110 to
    // 560, rows 280 up to 30.
    for (int c = ChartLeft + 50; c <= ChartRight; c += 50) {
        painter.drawLine(c, ChartTop, c, ChartBottom);
    }
    for (int r = ChartBottom - 50; r >= ChartTop; r -= 50) {
        painter.drawLine(ChartLeft, r, ChartRight, r);
    }
    DrawChartAxes(painter, QRect(QPoint(ChartLeft, ChartTop), QPoint(ChartRight, ChartBottom)), 50);
    // The tick labels, in the axes' black.
    for (int c = ChartLeft; c <= ChartRight; c += 50) {
        painter.drawText(QRect(c - 20, ChartBottom + 8, 40, 16), Qt::AlignCenter,
                         QString::number((c - ChartLeft) / 50));
    }
    for (int r = ChartBottom; r >= ChartTop; r -= 50) {
        painter.drawText(QRect(ChartLeft - 48, r - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number((ChartBottom - r) / 50));
    }
    // Switched on only after the grid, whose lines thus keep their exact colour.
    painter.setRenderHint(QPainter::Antialiasing);
    // Painter coordinates put pixel (c, r) at (c + 0.5, r + 0.5).
    painter.translate(0.5, 0.5);
    for (const ChartCurve& curve : curves) {
        QPainterPath path(QPointF(curve.from, curve.f(curve.from)));
        // A quarter is exact in binary, so the sum does not drift: from 70 it reaches 550 exactly.
        for (double c = curve.from; c <= curve.to; c += 0.25) {
            path.lineTo(c, curve.f(c));
        }
        QPen pen(curve.colour, 2, curve.style);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    return chart;
}

TraceError ErrorAgainst(const std::vector<zelmora::TracedPoint>& points,
                        const std::function<double(double)>& f) {
    TraceError error;
    // mean holds the sum until the division below. Without points both values stay 0.
    for (const zelmora::TracedPoint& p : points) {
        const double off = std::abs(p.row - f(p.column));
        error.mean += off;
        error.max = std::max(error.max, off);
    }
    if (!points.empty()) {
        error.mean /= double(points.size());
    }
    return error;
}

double Wave(double c) {
    // Swings between rows 90 and 270 around row 180.
    return 180 + 90 * std::sin((c - 60) / 70);
}

std::function<double(double)> Drawn(double (*f)(double)) {
    // Column 60, for example, gives the row at 70.
    return [f](double c) { return f(std::clamp(c, WaveFrom, WaveTo)); };
}
