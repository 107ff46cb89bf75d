#include "platform/TImage.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QString& path, bool transparent) {
    const QImage image(path);
    pixmap_ = QPixmap::fromImage(image);
    if (transparent && !image.isNull()) {
        const QRgb background = image.pixel(0, image.height() - 1);
        pixmap_.setMask(QBitmap::fromImage(image.createMaskFromColor(background, Qt::MaskInColor)));
    }
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick_) {
        onClick_();
    }
}
