#pragma once

#include <QRgb>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The parts of a BMP file as BmpFile writes them: nothing is checked or derived beyond the
// defaults named here, so that damaged files are made as easily as sound ones. Made with Bmp and
// the setters, which chain: Bmp(5, 3, 8).Palette(colours).Pixels(rows).
struct BmpParts {
    std::uint32_t headerSize = 40; // 12 (OS/2 1.x), 16 or 64 (OS/2 2.x), 40, 52, 56, 108, 124
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored top-down
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<QRgb> palette;        // 3 bytes an entry after a 12-byte header, 4 otherwise
    std::vector<std::uint32_t> masks; // inside a header of 52 bytes or more, after a 40-byte one
    std::string pixels;               // the pixel array as stored
    std::optional<std::uint32_t> dataOffset; // by default right after the palette

    BmpParts& Header(std::uint32_t size) {
        headerSize = size;
        return *this;
    }
    BmpParts& Compression(std::uint32_t code) {
        compression = code;
        return *this;
    }
    BmpParts& ColorsUsed(std::uint32_t count) {
        colorsUsed = count;
        return *this;
    }
    BmpParts& Palette(std::vector<QRgb> colours) {
        palette = std::move(colours);
        return *this;
    }
    BmpParts& Masks(std::vector<std::uint32_t> m) {
        masks = std::move(m);
        return *this;
    }
    BmpParts& Pixels(std::string bytes) {
        pixels = std::move(bytes);
        return *this;
    }
    BmpParts& DataOffset(std::uint32_t offset) {
        dataOffset = offset;
        return *this;
    }
};

BmpParts Bmp(std::int32_t width, std::int32_t height, int bits);

// The file: file header, info header (image size field 0), masks, palette, pixels.
std::string BmpFile(const BmpParts& parts);

// Uncompressed pixel arrays from rows given top row first: stored bottom-up unless topDown, each
// row padded to a multiple of 4 bytes.
std::string IndexRows(const std::vector<std::vector<int>>& rows, int bits, bool topDown = false);
std::string RgbRows(const std::vector<std::vector<QRgb>>& rows, bool topDown = false);
std::string WordRows(const std::vector<std::vector<std::uint32_t>>& rows, int bytesPerPixel);
