#pragma once

#include "platform/PixelStore.h"

#include <QString>
#include <cstdio>
#include <memory>

// One JPEG file decoded by libjpeg straight into its pixel store: greyscale one byte a pixel,
// colour with subsampled chroma as its Y, Cb and Cr planes through libjpeg's raw-data interface,
// any other colour as RGB888 (CMYK and YCCK converted a few rows at a time). A file of more scans
// than any encoder writes, or one whose decode would need more working memory than libjpeg is
// given, is refused. Every libjpeg error, and every warning
// that means missing or damaged image data, ends the decode with a reason; nothing is thrown and
// nothing exits. Use: ReadHeader, check Width and Height, then Decode.
class JpegDecoder {
public:
    // The file stays the caller's and must outlive the decoder.
    explicit JpegDecoder(std::FILE* file);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the markers up to the first scan; false on failure, with Failure() set.
    bool ReadHeader();
    // The decoded size in pixels, known after ReadHeader; no pixel memory is taken before Decode.
    int Width() const;
    int Height() const;
    // Allocates the picture and decodes every scanline into it; an empty store on failure.
    PixelStore Decode();
    // Why the last step failed, as a Hungarian phrase.
    const QString& Failure() const { return failure_; }

private:
    PixelStore DecodeRows();
    PixelStore DecodePlanes();

    struct State; // libjpeg's structures, kept out of this header
    std::unique_ptr<State> state_;
    QString failure_;
};
