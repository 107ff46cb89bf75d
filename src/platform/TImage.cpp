#include "platform/TImage.h"

#include <QBitmap>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QString& path, bool transparent) {
    // Read by the format the name gives: a reader that guessed from the contents would load every
    // image plug-in to ask it first.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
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
