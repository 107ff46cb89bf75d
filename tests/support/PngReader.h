#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file's pixels as 8-bit R, G, B, read by libpng: the fixtures the core tests compare with,
// without Qt.
struct RgbPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb; // row by row, 3 bytes a pixel
};

// Throws std::runtime_error when the file cannot be read as a PNG.
RgbPicture ReadPngRgb(const std::string& path);
