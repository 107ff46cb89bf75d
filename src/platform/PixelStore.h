#pragma once

#include "platform/ReducedTiles.h"
#include "platform/YCbCrPlanes.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <variant>

// The pixels of one picture in the most compact form that shows them exactly as the view did when
// it drew the decoded image over its white background, and the one way to read them: any region as
// an image of opaque RGB pixels. The form is this class's own business: a colour JPEG with
// subsampled colour keeps its Y, Cb and Cr planes (see YCbCrPlanes), 1-bit and 8-bit palette
// pictures their indexes and their palette, 8-bit grey pictures one byte a pixel, and everything
// else is RGB888.
class PixelStore {
public:
    PixelStore() = default;
    // Takes the image in whatever form a decoder produced it; those above are kept as they are,
    // without a copy. Others are converted: opaque ones to RGB888, in place where Qt can; ones
    // with alpha over white, as the view drew them. Palette colours that are not opaque are put
    // over white in the palette.
    explicit PixelStore(QImage image);
    explicit PixelStore(YCbCrPlanes planes);

    // The image in the form a store keeps it, converted as the constructor converts it. A decoder
    // that builds a store a band of rows at a time converts each band of its own pixels so, and
    // the rows come out as the whole image's would.
    static QImage KeptForm(QImage image);

    // Why a store is empty after it was given a picture: there was no memory for its pixels. The
    // phrase the load errors use.
    static QString NoMemoryReason();

    int Width() const;
    int Height() const;
    bool Empty() const;
    // The memory the pixels take.
    qsizetype HeldBytes() const;
    // Whether every pixel is grey (its red, green and blue the same): kept one byte a pixel, or a
    // palette of greys only.
    bool IsGrey() const;

    // The region's pixels in QImage::Format_RGB32 (0xffRRGGBB words), the form a painter draws
    // without converting; a null image if there is no memory for it. The region must lie inside
    // the picture.
    QImage ReadRgb(const QRect& region) const;
    // The region of the picture reduced `level` times to half its size (see ReducedTiles), in
    // that copy's pixels and inside it, as Format_RGB32; a null image if there is no memory for
    // it. The reduced copies take at most a third of the memory the pixels take.
    QImage ReadReducedRgb(int level, const QRect& region) const;
    // The memory the reduced copies take now.
    qsizetype ReducedBytes() const { return reduced_.HeldBytes(); }

private:
    std::variant<QImage, YCbCrPlanes> pixels_;
    mutable ReducedTiles reduced_{0};
};
