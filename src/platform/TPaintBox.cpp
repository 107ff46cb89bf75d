/*
 * Passes paint, mouse and key events on to optional handler functions, with pointer positions cut
 * to whole pixels first. The canvas lives only for one paint call, so a handler must not keep a
 * reference to it.
 */
#include "platform/TPaintBox.h"

#include "platform/TCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

// The pixel under the pointer; on a scaled screen the position may fall between pixels.
QPoint ClientPoint(const QMouseEvent* event) {
    const QPointF at = event->position();
    // Floor rather than a cast: -0.3 becomes -1, outside the box, where a cast would give 0; 10.7
    // stays in pixel 10.
    return QPoint(int(std::floor(at.x())), int(std::floor(at.y())));
}

} // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt then skips erasing the background, so a paint handler must cover every pixel it is asked
    // for.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor TPaintBox::Color() const {
    return color_.isValid() ? color_ : palette().color(QPalette::Window);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A large box in a scrolled view is asked only for its visible part.
    TCanvas canvas(painter, event->rect());
    canvas.SetBrushColor(Color());
    if (onPaint_) {
        onPaint_(canvas);
    } else {
        canvas.FillRect({0, 0, width(), height()});
    }
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown_) {
        const QPoint at = ClientPoint(event);
        onMouseDown_(event->button(), event->modifiers(), at.x(), at.y());
    }
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove_) {
        const QPoint at = ClientPoint(event);
        onMouseMove_(event->modifiers(), at.x(), at.y());
    }
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp_) {
        const QPoint at = ClientPoint(event);
        onMouseUp_(event->button(), event->modifiers(), at.x(), at.y());
    }
}

void TPaintBox::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown_ && onKeyDown_(event->key(), event->modifiers(), event->isAutoRepeat())) {
        event->accept();
        return;
    }
    // The base class leaves an unused key ignored, so Qt offers it to the parent.
    QWidget::keyPressEvent(event);
}
