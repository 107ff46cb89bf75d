#include "platform/TScrollView.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

TScrollView::TScrollView(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
}

void TScrollView::SetContentSize(QSize size) {
    if (widget() == nullptr) {
        return;
    }
    widget()->setMinimumSize(size.expandedTo(QSize(0, 0)));
    // A smaller minimum does not shrink the content by itself; the scroll area lays it out again
    // on a layout request, at once rather than at the next turn of the event loop.
    QEvent request(QEvent::LayoutRequest);
    QApplication::sendEvent(this, &request);
}

QPoint TScrollView::Position() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

bool TScrollView::Scrolls() const {
    return horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
}

void TScrollView::SetPosition(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void TScrollView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        constexpr int kNotch = 120;
        zoomTurn_ += event->angleDelta().y();
        const int steps = zoomTurn_ / kNotch;
        zoomTurn_ -= steps * kNotch;
        // Without a frame the visible part starts at the view's own origin, so the turn's
        // position is the same in both.
        if (steps != 0 && onZoom_) {
            onZoom_(event->position().toPoint(), steps);
        }
        event->accept();
        return;
    }
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // The scroll bars read Shift as "a page per notch"; here it turns the wheel sideways instead:
    // the vertical turn, handed to the horizontal bar without Shift, scrolls it by lines.
    const QPoint angle = event->angleDelta();
    const int turn = angle.y() != 0 ? angle.y() : angle.x();
    QWheelEvent sideways(event->position(), event->globalPosition(), QPoint(), QPoint(0, turn),
                         event->buttons(), event->modifiers() & ~Qt::ShiftModifier, event->phase(),
                         event->inverted(), event->source());
    QApplication::sendEvent(horizontalScrollBar(), &sideways);
    event->setAccepted(sideways.isAccepted());
}
