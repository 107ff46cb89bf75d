/*
 * Repaints from one stored colour and reports a mouse press by its button alone, without a
 * position.
 */
#include "platform/TShape.h"

#include <QMouseEvent>
#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetBrushColor(const QColor& color) {
    brushColor_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), brushColor_);
    painter.setPen(QPen(Qt::black, 0));
    // drawRect reaches one pixel past the rectangle's width and height: for a box 20 wide, the
    // adjusted outline runs from column 0 to 19.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TShape::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown_) {
        onMouseDown_(event->button());
    }
}
