#pragma once

#include "platform/BmpMasks.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <optional>

// One BMP file decoded row by row into the most compact exact form: palette pictures (1, 2, 4 and
// 8 bits, uncompressed or RLE) into Indexed8 with their palette, 16, 24 and 32-bit pictures into
// RGB888. Every read is checked against the file's end and every palette index against the
// palette; damage ends the decode with a reason, nothing is thrown and nothing is guessed.
// Use: ReadHeader, check Width and Height, then Decode.
class BmpDecoder {
public:
    // The file stays the caller's and must outlive the decoder.
    explicit BmpDecoder(std::FILE* file) : file_(file) {}

    // Reads and checks the headers, the colour masks and the palette; false on failure, with
    // Failure() set. No pixel memory is taken.
    bool ReadHeader();
    // The picture's size in pixels, known after ReadHeader (the height without the sign that
    // marks top-down rows); the caller applies its size limits before Decode.
    qint64 Width() const { return width_; }
    qint64 Height() const { return height_; }
    // Checks the pixel data's length against the file, allocates the picture and decodes every
    // row into it; a null image on failure.
    QImage Decode();
    // Why the last step failed, as a Hungarian phrase.
    const QString& Failure() const { return failure_; }

private:
    bool Fail(const QString& reason);
    bool ReadAt(qint64 offset, uchar* to, qint64 count);
    bool ReadHeaderFields(const uchar* info, qint64 got);
    bool ReadPalette(qint64 start, int entryBytes);
    QImage Allocate(QImage::Format format);
    bool SeekToPixels();
    bool ReadRow(uchar* to, qint64 rowBytes);
    uchar* Line(QImage& image, qint64 fileRow) const;
    bool IndexesInPalette(const uchar* indexes, qint64 count);
    QImage DecodeIndexedRows(qint64 rowBytes);
    QImage DecodeRgbRows(qint64 rowBytes);
    std::optional<bool> AlphaIsUsed(const BmpMasks& masks, qint64 rowBytes);
    QImage DecodeMaskedRows(qint64 rowBytes);
    QImage DecodeRle();

    std::FILE* file_;
    qint64 fileSize_ = 0;
    qint64 width_ = 0;
    qint64 height_ = 0;
    bool topDown_ = false;
    int headerSize_ = 0;
    int bits_ = 0;
    quint32 compression_ = 0;
    quint32 colorsUsed_ = 0;
    qint64 dataOffset_ = 0;
    BmpMasks::Masks masks_{}; // red, green, blue, alpha (0: none)
    QList<QRgb> palette_;
    QString failure_;
};
