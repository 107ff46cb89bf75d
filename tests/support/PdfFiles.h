#pragma once

#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QString>

// PDF files made by the tests with Qt's own PDF writer: vector drawing, no margins, pages of
// whole points, so that a point of a page drawn at any resolution lands on a known pixel.

// The page size of the charts: 8 x 11 inches, 2400 x 3300 pixels at 300 dpi.
constexpr QSizeF kChartPagePoints(576, 792);
// On the chart's page, a black 20 x 20 square whose pixels at 300 dpi are these, with white
// around it, and a line 4 pixels wide from (400, 400) to (800, 700) whose edges are
// anti-aliased.
constexpr QRect kChartSquare(1000, 1500, 20, 20);

// Writes a PDF of `pages` pages: a line of text on each, and the vector chart on page
// `chartPage` (counted from 1; 0 for none). The pages are kChartPagePoints large, but page
// `largePage` (0 for none) is `largePoints` large.
void WritePdf(const QString& path, int pages, int chartPage, int largePage = 0,
              QSizeF largePoints = {});
