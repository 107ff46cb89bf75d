#pragma once

#include <QImage>
#include <QString>
#include <cstdio>
#include <memory>

// One PNG file decoded by libpng row by row into the form its picture store keeps: palette and
// low-depth grey pictures as indexes with their palette (one bit a pixel where one is enough),
// 8-bit grey as one byte, opaque 8-bit colour as RGB888, each row read straight into place. The
// rest (16-bit samples, alpha, a transparent colour) are read a band of rows at a time in the form
// Qt's reader decodes them into and each band converted as the store converts such an image, so
// the pixels are those a whole decoded image would give while only the band is held beside them.
// Every libpng error ends the decode with a reason; nothing is thrown and nothing exits.
// Use: ReadHeader, check Width and Height, then Decode.
class PngDecoder {
public:
    // The file stays the caller's and must outlive the decoder.
    explicit PngDecoder(std::FILE* file);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // Reads the signature and the chunks up to the first image data; false on failure, with
    // Failure() set. No pixel memory is taken.
    bool ReadHeader();
    // The picture's size in pixels, known after ReadHeader.
    int Width() const;
    int Height() const;
    // Allocates the picture and decodes every row into it; a null image on failure.
    QImage Decode();
    // Why the last step failed, as a Hungarian phrase.
    const QString& Failure() const { return failure_; }

private:
    QImage DecodeInPlace(QImage::Format format);
    QImage DecodeInBands(QImage::Format bandFormat);

    struct State; // libpng's structures, kept out of this header
    std::unique_ptr<State> state_;
    QString failure_;
};
