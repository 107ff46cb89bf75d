#include "platform/PixelStore.h"

#include <QPainter>
#include <algorithm>

namespace {

bool IsPalette(QImage::Format format) {
    return format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
           format == QImage::Format_MonoLSB;
}

int PaletteSize(QImage::Format format) {
    return format == QImage::Format_Indexed8 ? 256 : 2;
}

// The colour every possible index shows on the white view, read from Qt's own drawing of an image
// that holds each index once: entries that are not opaque come out over white. An index past the
// end of the palette shows opaque black, as Qt's conversions give it; the table is filled up to
// every index first, since Qt's drawing would read such an index's colour from beyond the table.
QList<QRgb> ShownPalette(const QImage& image) {
    const int size = PaletteSize(image.format());
    QList<QRgb> table = image.colorTable();
    table.resize(size, qRgb(0, 0, 0));
    QImage indexes(size, 1, image.format());
    indexes.setColorTable(table);
    uchar* bits = indexes.scanLine(0);
    if (image.format() == QImage::Format_Indexed8) {
        for (int i = 0; i < size; ++i) {
            bits[i] = uchar(i);
        }
    } else {
        bits[0] = image.format() == QImage::Format_Mono ? 0x40 : 0x02; // pixel 0 is 0, pixel 1 is 1
    }
    QImage shown(size, 1, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, indexes);
    QList<QRgb> palette;
    for (int i = 0; i < size; ++i) {
        palette.append(shown.pixel(i, 0));
    }
    return palette;
}

bool IsOpaqueAndComplete(const QImage& image) {
    const QList<QRgb> palette = image.colorTable();
    return palette.size() == PaletteSize(image.format()) &&
           std::all_of(palette.begin(), palette.end(), [](QRgb c) { return qAlpha(c) == 255; });
}

// An image with alpha drawn over white, a band of rows at a time, through the same painter and
// the same RGB32 target as the view's, so that every blended pixel is the one the view showed.
QImage OverWhite(const QImage& image) {
    constexpr int kBandRows = 64;
    QImage rgb(image.size(), QImage::Format_RGB888);
    if (rgb.isNull()) {
        return {};
    }
    QImage band(image.width(), kBandRows, QImage::Format_RGB32);
    for (int top = 0; top < image.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, image.height() - top);
        band.fill(Qt::white);
        QPainter(&band).drawImage(QPoint(0, 0), image, QRect(0, top, image.width(), rows));
        for (int y = 0; y < rows; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            uchar* to = rgb.scanLine(top + y);
            for (int x = 0; x < image.width(); ++x, to += 3) {
                to[0] = uchar(qRed(from[x]));
                to[1] = uchar(qGreen(from[x]));
                to[2] = uchar(qBlue(from[x]));
            }
        }
    }
    return rgb;
}

QImage Compact(QImage image) {
    const QImage::Format format = image.format();
    if (image.isNull() || format == QImage::Format_RGB888 || format == QImage::Format_Grayscale8) {
        return image;
    }
    if (IsPalette(format)) {
        if (!IsOpaqueAndComplete(image)) {
            image.setColorTable(ShownPalette(image));
        }
        return image;
    }
    if (image.hasAlphaChannel()) {
        return OverWhite(image);
    }
    return std::move(image).convertToFormat(QImage::Format_RGB888);
}

// The RGB of a region of an image in one of the kept forms.
QImage ImageRgb(const QImage& image, const QRect& region) {
    const int left = region.x();
    const int width = region.width();
    const QImage::Format format = image.format();
    if (format == QImage::Format_RGB888) {
        // A window on the region without a copy, converted by Qt's own (vectorised) routine.
        const QImage part(image.constScanLine(region.y()) + 3 * left, width, region.height(),
                          image.bytesPerLine(), format);
        return part.convertToFormat(QImage::Format_RGB32);
    }
    QImage rgb(region.size(), QImage::Format_RGB32);
    if (rgb.isNull()) {
        return rgb;
    }
    const QList<QRgb> palette = image.colorTable();
    for (int y = 0; y < region.height(); ++y) {
        const uchar* from = image.constScanLine(region.y() + y);
        auto* to = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        switch (format) {
        case QImage::Format_Grayscale8:
            for (int x = 0; x < width; ++x) {
                to[x] = 0xff000000u | 0x010101u * from[left + x];
            }
            break;
        case QImage::Format_Indexed8:
            for (int x = 0; x < width; ++x) {
                to[x] = palette[from[left + x]];
            }
            break;
        case QImage::Format_Mono: // the first pixel in the highest bit
            for (int x = 0; x < width; ++x) {
                const int at = left + x;
                to[x] = palette[(from[at >> 3] >> (7 - (at & 7))) & 1];
            }
            break;
        default: // Format_MonoLSB: the first pixel in the lowest bit
            for (int x = 0; x < width; ++x) {
                const int at = left + x;
                to[x] = palette[(from[at >> 3] >> (at & 7)) & 1];
            }
            break;
        }
    }
    return rgb;
}

} // namespace

PixelStore::PixelStore(QImage image)
    : pixels_(Compact(std::move(image))), reduced_(HeldBytes() / 3) {}

QImage PixelStore::KeptForm(QImage image) {
    return Compact(std::move(image));
}

PixelStore::PixelStore(YCbCrPlanes planes)
    : pixels_(std::move(planes)), reduced_(HeldBytes() / 3) {}

QString PixelStore::NoMemoryReason() {
    return QStringLiteral("nincs elég memória a kép tárolásához");
}

int PixelStore::Width() const {
    const auto* planes = std::get_if<YCbCrPlanes>(&pixels_);
    return planes != nullptr ? planes->Width() : std::get<QImage>(pixels_).width();
}

int PixelStore::Height() const {
    const auto* planes = std::get_if<YCbCrPlanes>(&pixels_);
    return planes != nullptr ? planes->Height() : std::get<QImage>(pixels_).height();
}

bool PixelStore::Empty() const {
    const auto* image = std::get_if<QImage>(&pixels_);
    return image != nullptr && image->isNull();
}

qsizetype PixelStore::HeldBytes() const {
    const auto* planes = std::get_if<YCbCrPlanes>(&pixels_);
    return planes != nullptr ? planes->HeldBytes() : std::get<QImage>(pixels_).sizeInBytes();
}

bool PixelStore::IsGrey() const {
    const auto* image = std::get_if<QImage>(&pixels_);
    if (image == nullptr || image->isNull()) {
        return false;
    }
    if (image->format() == QImage::Format_Grayscale8) {
        return true;
    }
    const QList<QRgb> palette = image->colorTable();
    return IsPalette(image->format()) && std::all_of(palette.begin(), palette.end(), [](QRgb c) {
               return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
           });
}

QImage PixelStore::ReadRgb(const QRect& region) const {
    const auto* planes = std::get_if<YCbCrPlanes>(&pixels_);
    return planes != nullptr ? planes->ReadRgb(region)
                             : ImageRgb(std::get<QImage>(pixels_), region);
}

QImage PixelStore::ReadReducedRgb(int level, const QRect& region) const {
    return reduced_.ReadRgb(*this, level, region);
}
