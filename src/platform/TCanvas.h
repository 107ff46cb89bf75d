#pragma once

#include "core/ViewTransform.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

class TPicture;

// A rectangle as the drawing calls take it: right and bottom are exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Drawing on one paint box during its paint, with the pen position kept between MoveTo and LineTo.
// Lines leave out their end pixel and rectangles their right and bottom edge, so that consecutive
// segments and adjacent rectangles never paint a pixel twice. A line may join any two points of
// the 32-bit range and costs only what shows of it.
class TCanvas {
public:
    // Drawing on the whole of the painter's device.
    explicit TCanvas(QPainter& painter);
    // Drawing during a paint that covers only `area` of the device (the part a paint event asks
    // for): pictures are read for that part alone.
    TCanvas(QPainter& painter, const QRect& area);

    QColor BrushColor() const { return brushColor_; }
    void SetBrushColor(const QColor& color) { brushColor_ = color; }
    QColor PenColor() const { return penColor_; }
    void SetPenColor(const QColor& color) { penColor_ = color; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width; }
    QPoint PenPos() const { return penPos_; }

    void FillRect(const TRect& rect);
    // Every other pixel of the rectangle in the brush colour, those whose column and row add up to
    // an even number: a rectangle one pixel wide is a dotted line.
    void FillRectDotted(const TRect& rect);
    // The pixels this paint can change: the part of the device being painted, within the clip.
    // Drawing that lies wholly outside it need not be done at all.
    TRect ClipRect() const;
    // Limits what the following drawing calls paint to the rectangle.
    void SetClipRect(const TRect& rect);
    // The picture unscaled with its top-left pixel at (x, y); an empty picture draws nothing. Only
    // the pixels inside the painted area are read, so the cost follows the area, not the picture.
    void Draw(int x, int y, const TPicture& picture);
    // The picture as the picture view shows it through `view` (its scroll position aside): at
    // 100 % as Draw at (0, 0); enlarged, every view pixel in the picture's colour of the pixel it
    // shows (sharp blocks); reduced, smoothed from the picture's reduced copies. Only the part
    // inside the painted area is read and drawn.
    void DrawZoomed(const TPicture& picture, const zelmora::ViewTransform& view);
    // The picture stretched into the rectangle. Only the source pixels that land inside the
    // painted area are read and scaled, so the cost follows the target's visible size, not the
    // picture's.
    void StretchDraw(const TRect& rect, const TPicture& picture);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Outlined with the pen and filled with the brush, inside the bounding box.
    void Ellipse(int x1, int y1, int x2, int y2);

private:
    QPen CurrentPen() const;
    // The part of the device this paint covers (the pixels drawing can change), within the clip
    // rectangle if one is set.
    QRect PaintedArea() const;
    void PlotLineWithoutEnd(QPoint from, QPoint to);
    // DrawZoomed's two ways, for the part `shown` of the view.
    void DrawEnlarged(const TPicture& picture, const zelmora::ViewTransform& view,
                      const QRect& shown);
    void DrawReduced(const TPicture& picture, const zelmora::ViewTransform& view,
                     const QRect& shown);

    QPainter& painter_;
    QRect area_;
    QColor brushColor_{Qt::white};
    QColor penColor_{Qt::black};
    int penWidth_ = 1;
    QPoint penPos_{0, 0};
    QImage ellipseStamp_;
    QSize ellipseBox_;
    QPen ellipsePen_;
    QColor ellipseBrush_;
};
