#pragma once

class QPainter;
class QRect;

// The black axes of a test chart: an x axis along the frame's bottom row and a y axis along its
// left column, both from corner to corner of the frame, and a tick 5 pixels long outside the frame
// every tickStep pixels from the axes' crossing, up to the frame's right and top sides. The painter
// is left with the black pen.
void DrawChartAxes(QPainter& painter, const QRect& frame, int tickStep);
