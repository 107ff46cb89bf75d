/*
 * Draws two lines that meet at the frame's bottom-left pixel and counts the ticks of both axes
 * from there.
 */
#include "support/ChartAxes.h"

#include <QPainter>
#include <QRect>

void DrawChartAxes(QPainter& painter, const QRect& frame, int tickStep) {
    constexpr int tickLength = 5;
    painter.setPen(Qt::black);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    // tickStep must be above 0, or column would never pass the right side.
    for (int column = frame.left(); column <= frame.right(); column += tickStep) {
        painter.drawLine(column, frame.bottom(), column, frame.bottom() + tickLength);
    }
    for (int row = frame.bottom(); row >= frame.top(); row -= tickStep) {
        painter.drawLine(frame.left() - tickLength, row, frame.left(), row);
    }
}
