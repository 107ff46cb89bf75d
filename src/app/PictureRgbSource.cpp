/*
 * Wraps a picture as the source core reads its pixels from. Both readers it hands out, one for a
 * single row and one for a block of rows, go through ReadRgbBlock, which fetches the region and
 * repacks it.
 */
#include "PictureRgbSource.h"

#include "platform/TPicture.h"

#include <QImage>
#include <QRect>

namespace {

// The picture hands a region out as 32-bit pixels; core reads three bytes each.
void ReadRgbBlock(const TPicture& picture, std::int32_t row, std::int32_t column,
                  std::int32_t count, std::int32_t rows, std::uint8_t* rgb) {
    // Core names the row first, QRect takes x first, hence the swapped order.
    const QImage part = picture.ReadRgb(QRect(column, row, count, rows));
    for (std::int32_t y = 0; y < rows; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        // The output is packed with no gap between rows, so the caller's buffer must hold count *
        // rows * 3 bytes: 24 for a block 4 wide and 2 high.
        for (std::int32_t i = 0; i < count; ++i) {
            const QRgb pixel = pixels[i];
            *rgb++ = static_cast<std::uint8_t>(qRed(pixel));
            *rgb++ = static_cast<std::uint8_t>(qGreen(pixel));
            *rgb++ = static_cast<std::uint8_t>(qBlue(pixel));
        }
    }
}

} // namespace

zelmora::PictureSource app::PictureRgbSource(const TPicture& picture) {
    return {
        picture.Width(), picture.Height(),
        [&picture](std::int32_t row, std::int32_t column, std::int32_t count, std::uint8_t* rgb) {
            ReadRgbBlock(picture, row, column, count, 1, rgb);
        },
        [&picture](std::int32_t row, std::int32_t column, std::int32_t count, std::int32_t rows,
                   std::uint8_t* rgb) { ReadRgbBlock(picture, row, column, count, rows, rgb); }};
}
