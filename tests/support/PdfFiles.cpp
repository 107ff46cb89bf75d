/*
 * Paints small PDF files page by page with one QPainter on a QPdfWriter. WritePdf picks the layout
 * of a page before that page begins, writes its number and calls DrawChart for the chart's page.
 */
#include "support/PdfFiles.h"

#include "support/ChartAxes.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace {

// The writer's units are pixels at 300 dpi.
constexpr int kResolution = 300;

QPageLayout Layout(QSizeF points) {
    return QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF());
}

void DrawChart(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 3));
    DrawChartAxes(painter, QRect(QPoint(300, 300), QPoint(2100, 2100)), 300);
    QPainterPath curve;
    curve.moveTo(300, 2100);
    for (int x = 300; x <= 2100; x += 10) {
        // A parabola from the lower left corner to the upper right one: x = 1200 gives 2100 - 900
        // * 900 / 1800 = 1650, and x = 2100 gives 300. At x = 1000 it is near y = 1828, well below
        // kChartSquare.
        curve.lineTo(x, 2100 - (x - 300) * (x - 300) / 1800.0);
    }
    painter.setPen(QPen(QColor(0, 0, 200), 6));
    painter.drawPath(curve);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawLine(400, 400, 800, 700);
    painter.fillRect(kChartSquare, Qt::black);
}

} // namespace

void WritePdf(const QString& path, int pages, int chartPage, int largePage, QSizeF largePoints) {
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    // The painter begins the first page when it is made, so that page's layout is set before it.
    writer.setPageLayout(Layout(largePage == 1 ? largePoints : kChartPagePoints));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) {
            // A new layout counts from the next page on, so it comes before newPage().
            writer.setPageLayout(Layout(page == largePage ? largePoints : kChartPagePoints));
            writer.newPage();
        }
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(QPoint(300, 200), QStringLiteral("%1. oldal").arg(page));
        if (page == chartPage) {
            DrawChart(painter);
        }
    }
}
