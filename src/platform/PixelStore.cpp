#include "platform/PixelStore.h"

#include <cstring>

PixelStore::PixelStore(QImage image) : image_(std::move(image)) {}

void PixelStore::ReadRgb(const QRect& region, uchar* rgb, qsizetype stride) const {
    const QImage part = image_.format() == QImage::Format_RGB888
                            ? image_
                            : image_.copy(region).convertToFormat(QImage::Format_RGB888);
    const QPoint from = image_.format() == QImage::Format_RGB888 ? region.topLeft() : QPoint();
    for (int y = 0; y < region.height(); ++y) {
        std::memcpy(rgb + stride * y, part.constScanLine(from.y() + y) + 3 * from.x(),
                    std::size_t(region.width()) * 3);
    }
}
