/*
 * Encodes in memory, through a buffer that writes into the returned array.
 */
#include "support/PngBytes.h"

#include <QBuffer>
#include <QImage>

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
