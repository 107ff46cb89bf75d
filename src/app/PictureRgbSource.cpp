#include "PictureRgbSource.h"

#include "platform/TPicture.h"

#include <QImage>
#include <cstring>

zelmora::PictureSource PictureRgbSource(const TPicture& picture) {
    const QImage& image = picture.Image();
    return {image.width(), image.height(),
            [&image](std::int32_t row, std::int32_t column, std::int32_t count, std::uint8_t* rgb) {
                const std::size_t bytes = 3 * std::size_t(count);
                if (image.format() == QImage::Format_RGB888) {
                    std::memcpy(rgb, image.constScanLine(row) + 3 * std::size_t(column), bytes);
                    return;
                }
                const QImage part =
                    image.copy(column, row, count, 1).convertToFormat(QImage::Format_RGB888);
                std::memcpy(rgb, part.constScanLine(0), bytes);
            }};
}
