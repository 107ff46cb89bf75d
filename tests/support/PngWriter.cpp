/*
 * Writes a PNG into a string through libpng, with samples computed from their position so that the
 * same PngKind gives the same pattern. PngFile sets the header and the optional chunks first, then
 * packs the values from Sample into rows at the wanted bit depth. Append collects the bytes libpng
 * hands out.
 */
#include "support/PngWriter.h"

#include <png.h>
#include <vector>

namespace {

// The io pointer is the string given to png_set_write_fn, which must outlive the writing.
void Append(png_structp png, png_bytep data, std::size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but with a null function libpng would use its own, which takes the
// io pointer for a FILE.
void Flush(png_structp) {}

int Channels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        // Grey and palette pictures have one sample a pixel.
        return 1;
    }
}

// Sample c of pixel (x, y), below `levels`.
unsigned Sample(const PngKind& kind, int x, int y, int c, unsigned levels) {
    if (kind.flat) {
        return 0;
    }
    // Unsigned arithmetic wraps, so large pictures are no problem. Pixel (1, 0), channel 0 gives
    // 37 * 2654435761, which is 149 for 256 levels and 5 for 16.
    return (unsigned(x) * 37u + unsigned(y) * 101u + unsigned(c) * 59u) * 2654435761u % levels;
}

} // namespace

std::string PngFile(const PngKind& kind) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, Flush);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(kind.width), png_uint_32(kind.height), kind.depth,
                 kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const unsigned levels = 1u << kind.depth;
    const unsigned entries = kind.paletteSize > 0 ? unsigned(kind.paletteSize) : levels;
    // A palette picture's samples are indexes and must stay below the number of entries, which can
    // be less than the depth allows: 5 entries at depth 4 give indexes 0 to 4.
    const unsigned indexes = kind.colourType == PNG_COLOR_TYPE_PALETTE ? entries : levels;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(entries);
        for (unsigned i = 0; i < entries; ++i) {
            // The casts keep the low byte: entry 7 is (31, 206, 23).
            palette[i] = {png_byte(i * 41), png_byte(255 - i * 7), png_byte(i * 113)};
        }
        png_set_PLTE(png, info, palette.data(), int(entries));
        if (kind.transparentColour) {
            std::vector<png_byte> alphas;
            // The first half of the entries, rounded up, get an alpha: 5 entries give 0, 97 and
            // 194. PNG takes entries without one as opaque.
            for (unsigned i = 0; i < (entries + 1) / 2; ++i) {
                alphas.push_back(png_byte(i * 97));
            }
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        }
    } else if (kind.transparentColour) {
        png_color_16 colour{};
        // These are the samples of pixel (0, 0), so at least that pixel is transparent. libpng
        // writes the grey or the three colours, as the colour type asks.
        colour.gray = png_uint_16(Sample(kind, 0, 0, 0, levels));
        colour.red = png_uint_16(Sample(kind, 0, 0, 0, levels));
        colour.green = png_uint_16(Sample(kind, 0, 0, 1, levels));
        colour.blue = png_uint_16(Sample(kind, 0, 0, 2, levels));
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (kind.gamma) {
        png_set_gAMA(png, info, 1 / 2.2);
    }
    png_write_info(png, info);
    const int channels = Channels(kind.colourType);
    // Rounded up to whole bytes: 13 pixels of 2-bit grey are 26 bits, so 4 bytes.
    const std::size_t rowBytes =
        (std::size_t(kind.width) * std::size_t(channels) * std::size_t(kind.depth) + 7) / 8;
    std::vector<png_byte> row(rowBytes);
    // Seven passes for Adam7, otherwise one. Every pass is given all the full rows, and libpng
    // picks the pixels it needs.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < kind.height; ++y) {
            // Samples below 16 bits are ORed into the row, so the bits of the row before must go.
            std::fill(row.begin(), row.end(), png_byte(0));
            for (int x = 0; x < kind.width; ++x) {
                for (int c = 0; c < channels; ++c) {
                    const unsigned value = Sample(kind, x, y, c, indexes);
                    const std::size_t bit =
                        (std::size_t(x) * std::size_t(channels) + std::size_t(c)) *
                        std::size_t(kind.depth);
                    if (kind.depth == 16) {
                        // PNG stores 16-bit samples with the high byte first.
                        row[bit / 8] = png_byte(value >> 8);
                        row[bit / 8 + 1] = png_byte(value & 0xFF);
                    } else {
                        // The leftmost sample takes the highest bits: at depth 2 the second grey
                        // pixel starts at bit 2 and is shifted by 4, so 3 becomes 0x30.
                        row[bit / 8] |= png_byte(value << (8 - kind.depth - int(bit % 8)));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
