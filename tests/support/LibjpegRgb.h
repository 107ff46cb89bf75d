#pragma once

#include <cstdint>
#include <memory>

// A JPEG file decoded by libjpeg with its default settings into RGB, 3 bytes a pixel row after
// row: the reference the picture tests compare with, and the bare decode the load benchmarks time.
struct LibjpegRgbPicture {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> rgb; // null if the file cannot be opened
};

LibjpegRgbPicture LibjpegRgb(const char* path);
