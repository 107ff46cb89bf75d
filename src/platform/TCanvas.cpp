#include "platform/TCanvas.h"

#include "platform/TPicture.h"

#include <QRectF>
#include <QVector>
#include <algorithm>
#include <cmath>

TCanvas::TCanvas(QPainter& painter)
    : TCanvas(painter, QRect(0, 0, painter.device()->width(), painter.device()->height())) {}

TCanvas::TCanvas(QPainter& painter, const QRect& area) : painter_(painter), area_(area) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

QRect TCanvas::PaintedArea() const {
    return painter_.hasClipping() ? painter_.clipBoundingRect().toAlignedRect() & area_ : area_;
}

QPen TCanvas::CurrentPen() const {
    QPen pen(penColor_);
    if (penWidth_ <= 1) {
        pen.setWidth(0);
    } else {
        pen.setWidth(penWidth_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

void TCanvas::FillRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    painter_.fillRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top,
                      brushColor_);
}

void TCanvas::SetClipRect(const TRect& rect) {
    painter_.setClipRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

void TCanvas::Draw(int x, int y, const TPicture& picture) {
    const QRect shown = QRect(x, y, picture.Width(), picture.Height()) & PaintedArea();
    if (picture.Empty() || shown.isEmpty()) {
        return;
    }
    // A band of rows at a time, small enough for the allocator to hand out the same memory again
    // (no fresh pages to fault in) and for the cache to keep it until the painter has copied it.
    constexpr int kBandBytes = 96 * 1024;
    const int bandRows = std::max(1, kBandBytes / (4 * shown.width()));
    for (int top = shown.top(); top <= shown.bottom(); top += bandRows) {
        const QRect band(shown.left(), top, shown.width(),
                         std::min(bandRows, shown.bottom() + 1 - top));
        painter_.drawImage(band.topLeft(), picture.ReadRgb(band.translated(-x, -y)));
    }
}

void TCanvas::StretchDraw(const TRect& rect, const TPicture& picture) {
    const int targetWidth = rect.Right - rect.Left;
    const int targetHeight = rect.Bottom - rect.Top;
    if (picture.Empty() || targetWidth <= 0 || targetHeight <= 0) {
        return;
    }
    const QRect target(rect.Left, rect.Top, targetWidth, targetHeight);
    const QRect shown = target & PaintedArea();
    if (shown.isEmpty()) {
        return;
    }
    const double scaleX = double(targetWidth) / picture.Width();
    const double scaleY = double(targetHeight) / picture.Height();
    // Whole source pixels that cover the shown part of the target.
    const int sourceLeft = std::max(0, int(std::floor((shown.left() - rect.Left) / scaleX)));
    const int sourceTop = std::max(0, int(std::floor((shown.top() - rect.Top) / scaleY)));
    const int sourceRight =
        std::min(picture.Width(), int(std::ceil((shown.right() + 1 - rect.Left) / scaleX)));
    const int sourceBottom =
        std::min(picture.Height(), int(std::ceil((shown.bottom() + 1 - rect.Top) / scaleY)));
    if (sourceRight <= sourceLeft || sourceBottom <= sourceTop) {
        return;
    }
    const QRect source(sourceLeft, sourceTop, sourceRight - sourceLeft, sourceBottom - sourceTop);
    const QRectF destination(rect.Left + sourceLeft * scaleX, rect.Top + sourceTop * scaleY,
                             source.width() * scaleX, source.height() * scaleY);
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(destination, picture.ReadRgb(source));
    painter_.restore();
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    const QPoint end(x, y);
    if (penWidth_ <= 1) {
        PlotLineWithoutEnd(penPos_, end);
    } else {
        painter_.setPen(CurrentPen());
        painter_.drawLine(penPos_, end);
    }
    penPos_ = end;
}

void TCanvas::PlotLineWithoutEnd(QPoint from, QPoint to) {
    // Bresenham from `from` towards `to`, stopping before `to` whatever the direction.
    QVector<QPoint> pixels;
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1;
    const int stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint at = from;
    while (at != to) {
        pixels.append(at);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.rx() += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.ry() += stepY;
        }
    }
    if (pixels.isEmpty()) {
        return;
    }
    QPen pen(penColor_);
    pen.setWidth(0);
    painter_.setPen(pen);
    painter_.drawPoints(pixels.constData(), int(pixels.size()));
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const QSize box(x2 - x1, y2 - y1);
    if (box.width() <= 0 || box.height() <= 0) {
        return;
    }
    // Many equal dots are drawn in a row (the points of a fit): the first one is rasterised into
    // a stamp that the others copy, which is what the painter would draw at each integer offset.
    const int margin = penWidth_;
    if (ellipseStamp_.isNull() || ellipseBox_ != box || ellipsePen_ != CurrentPen() ||
        ellipseBrush_ != brushColor_) {
        ellipseBox_ = box;
        ellipsePen_ = CurrentPen();
        ellipseBrush_ = brushColor_;
        ellipseStamp_ = QImage(box.width() + 2 * margin, box.height() + 2 * margin,
                               QImage::Format_ARGB32_Premultiplied);
        ellipseStamp_.fill(Qt::transparent);
        QPainter stamp(&ellipseStamp_);
        stamp.setRenderHint(QPainter::Antialiasing, false);
        stamp.setPen(ellipsePen_);
        stamp.setBrush(brushColor_);
        // The outline runs through the pixel centres of a box whose right and bottom edges are
        // exclusive.
        stamp.drawEllipse(QRectF(margin + 0.5, margin + 0.5, box.width() - 1, box.height() - 1));
    }
    painter_.drawImage(x1 - margin, y1 - margin, ellipseStamp_);
}
