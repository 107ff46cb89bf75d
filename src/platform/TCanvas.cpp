#include "platform/TCanvas.h"

#include "platform/AreaScale.h"
#include "platform/TPicture.h"

#include <QRectF>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

void TCanvas::FillRectDotted(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    // Qt's 50 % pattern colours the pixels whose coordinates add up to an odd number, counted
    // from the brush origin: an origin one column over colours the even ones.
    painter_.save();
    painter_.setBrushOrigin(1, 0);
    painter_.fillRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top),
                      QBrush(brushColor_, Qt::Dense4Pattern));
    painter_.restore();
}

TRect TCanvas::ClipRect() const {
    const QRect area =
        PaintedArea() & QRect(0, 0, painter_.device()->width(), painter_.device()->height());
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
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

void TCanvas::DrawZoomed(const TPicture& picture, const zelmora::ViewTransform& view) {
    if (view.Scale() == zelmora::Zoom()) {
        Draw(0, 0, picture);
        return;
    }
    const zelmora::ViewPoint size = view.ViewSize(picture.Width(), picture.Height());
    const QRect shown = QRect(0, 0, int(size.x), int(size.y)) & PaintedArea();
    if (picture.Empty() || shown.isEmpty()) {
        return;
    }
    if (view.Scale().Enlarges()) {
        DrawEnlarged(picture, view, shown);
    } else {
        DrawReduced(picture, view, shown);
    }
}

void TCanvas::DrawEnlarged(const TPicture& picture, const zelmora::ViewTransform& view,
                           const QRect& shown) {
    const zelmora::PixelBox source =
        view.PictureShownIn({shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1});
    const QImage pixels = picture.ReadRgb(
        QRect(source.left, source.top, source.right - source.left, source.bottom - source.top));
    QImage enlarged(shown.size(), QImage::Format_RGB32);
    if (pixels.isNull() || enlarged.isNull()) {
        return;
    }
    // Each view column and row takes the picture's pixel the transform says it shows, so that
    // what is drawn under the pointer is what a click there means.
    std::vector<int> columns(size_t(shown.width()));
    for (int x = 0; x < shown.width(); ++x) {
        columns[size_t(x)] = view.ToPicture({shown.left() + x, 0}).column - source.left;
    }
    int previousRow = -1;
    for (int y = 0; y < shown.height(); ++y) {
        const int row = view.ToPicture({0, shown.top() + y}).row - source.top;
        auto* to = reinterpret_cast<QRgb*>(enlarged.scanLine(y));
        if (row == previousRow) {
            std::memcpy(to, enlarged.constScanLine(y - 1), size_t(4 * shown.width()));
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(row));
        for (int x = 0; x < shown.width(); ++x) {
            to[x] = from[columns[size_t(x)]];
        }
        previousRow = row;
    }
    painter_.drawImage(shown.topLeft(), enlarged);
}

void TCanvas::DrawReduced(const TPicture& picture, const zelmora::ViewTransform& view,
                          const QRect& shown) {
    // The copy reduced `level` times, the finest whose pixels are no smaller than the view's: it
    // is then reduced by a factor above 1/2 and at most 1, n 2^level / d for the zoom n / d.
    const zelmora::Zoom zoom = view.Scale();
    int level = 0;
    while ((zoom.Numerator() << (level + 1)) <= zoom.Denominator()) {
        ++level;
    }
    const qint64 numerator = zoom.Numerator() << level;
    const qint64 denominator = zoom.Denominator();
    const QSize levelSize((picture.Width() + (1 << level) - 1) >> level,
                          (picture.Height() + (1 << level) - 1) >> level);
    // The copy's pixels under the shown part: view pixel v covers [v d / n, (v + 1) d / n).
    auto first = [&](int v) { return int(qint64(v) * denominator / numerator); };
    auto end = [&](int v) {
        return int((qint64(v + 1) * denominator + numerator - 1) / numerator);
    };
    const QRect region = QRect(QPoint(first(shown.left()), first(shown.top())),
                               QPoint(end(shown.right()) - 1, end(shown.bottom()) - 1)) &
                         QRect(QPoint(0, 0), levelSize);
    const QImage pixels =
        level == 0 ? picture.ReadRgb(region) : picture.ReadReducedRgb(level, region);
    if (pixels.isNull()) {
        return;
    }
    if (numerator == denominator) {
        // A pixel of the copy is a view pixel.
        painter_.drawImage(shown.topLeft(), pixels, shown.translated(-region.topLeft()));
        return;
    }
    const QImage reduced =
        platform::AreaReduced(pixels, region.topLeft(), numerator, denominator, shown);
    if (!reduced.isNull()) {
        painter_.drawImage(shown.topLeft(), reduced);
    }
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

namespace {

// Wide enough for the product of two 32-bit pixel distances, doubled.
__extension__ typedef __int128 Wide;

// n / d rounded up, for d > 0.
Wide CeilDivide(Wide n, Wide d) {
    const Wide q = n / d;
    return q * d < n ? q + 1 : q;
}

} // namespace

// The pixels of Bresenham's line from `from` towards `to`, leaving out `to`. Along the major axis
// (the longer distance) the line moves one pixel every step k = 0, 1, ..., major - 1; along the
// minor axis it has moved m(k) = floor((2 minor k + major) / (2 major)) pixels by then: the
// pixel nearest to the true line, a tie going to the next one. This closed form gives the
// steps that fall inside the visible area directly, so a line reaching far outside it costs no
// more than its visible part.
void TCanvas::PlotLineWithoutEnd(QPoint from, QPoint to) {
    const std::int64_t dx = std::int64_t{to.x()} - from.x();
    const std::int64_t dy = std::int64_t{to.y()} - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
    const QRect visible = PaintedArea();
    if (major == 0 || visible.isEmpty()) {
        return;
    }
    // Along each axis: where the line starts, which way it moves, and the visible pixels.
    struct Axis {
        std::int64_t start;
        std::int64_t step;
        std::int64_t low;
        std::int64_t high;
        // The range of step counts that keeps the line inside the visible pixels.
        std::int64_t FirstCount() const { return step > 0 ? low - start : start - high; }
        std::int64_t LastCount() const { return step > 0 ? high - start : start - low; }
    };
    const Axis x{from.x(), dx < 0 ? -1 : 1, visible.left(), visible.right()};
    const Axis y{from.y(), dy < 0 ? -1 : 1, visible.top(), visible.bottom()};
    const Axis& along = xMajor ? x : y;
    const Axis& across = xMajor ? y : x;

    Wide first = std::max<std::int64_t>(along.FirstCount(), 0);
    Wide last = std::min<std::int64_t>(along.LastCount(), major - 1);
    if (minor == 0) {
        if (across.FirstCount() > 0 || across.LastCount() < 0) {
            return;
        }
    } else {
        // m(k) >= mLow  <=>  k >= (2 major mLow - major) / (2 minor), and
        // m(k) <= mHigh <=>  k <  (2 major mHigh + major) / (2 minor).
        first = std::max(
            first, CeilDivide(Wide{2} * major * across.FirstCount() - major, Wide{2} * minor));
        last = std::min(
            last, CeilDivide(Wide{2} * major * across.LastCount() + major, Wide{2} * minor) - 1);
    }
    if (first > last) {
        return;
    }
    // m(k) and the remainder of its division, carried from step to step.
    const Wide numerator = Wide{2} * minor * first + major;
    auto moved = static_cast<std::int64_t>(numerator / (Wide{2} * major));
    auto remainder = static_cast<std::int64_t>(numerator % (Wide{2} * major));
    const auto count = static_cast<std::int64_t>(last - first) + 1;
    QVector<QPoint> pixels;
    pixels.reserve(count);
    std::int64_t k = static_cast<std::int64_t>(first);
    for (std::int64_t i = 0; i < count; ++i, ++k) {
        const std::int64_t a = along.start + along.step * k;
        const std::int64_t b = across.start + across.step * moved;
        pixels.append(xMajor ? QPoint(int(a), int(b)) : QPoint(int(b), int(a)));
        remainder += 2 * minor;
        if (remainder >= 2 * major) {
            remainder -= 2 * major;
            ++moved;
        }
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
