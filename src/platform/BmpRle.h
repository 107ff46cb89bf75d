#pragma once

#include <QImage>
#include <cstdio>

// How a BMP's RLE stream ended.
struct BmpRleEnd {
    enum Kind {
        EndOfBitmap,    // its marker: the picture is complete
        EndOfFile,      // the file ended first: truncated
        ReadError,      // reading the file failed
        OutsidePalette, // an index that lands in the picture has no colour
    };
    Kind kind;
    unsigned index = 0; // with OutsidePalette: that index
};

namespace platform {

// Decodes an RLE8 or (fourBits) RLE4 stream, read from the file's current position, into an
// Indexed8 picture whose colour table is the palette, bottom row first. Runs of one index (RLE4:
// two alternating indexes), absolute runs padded to an even number of bytes, and escapes for end
// of line, end of bitmap and a jump right and up. Pixels the stream never sets (jumped over, or
// left by an early end of line or bitmap) keep palette colour 0, the background an encoder skips;
// pixels a run puts beyond the right edge or above the top fall outside and are dropped.
BmpRleEnd DecodeBmpRle(std::FILE* file, bool fourBits, QImage& image);

} // namespace platform
