#pragma once

#include <cstdint>
#include <span>

// One picture of the program's window icon: a square of `size` by `size` pixels, row by row, each
// a premultiplied ARGB value (QImage::Format_ARGB32_Premultiplied, the form a window keeps its
// icon in). The build writes them from the icon's PNG files (tools/IconPixels.cpp), so that the
// program decodes no picture for its icon at start.
struct IconPicture {
    int size;
    const std::uint32_t* pixels;
};

namespace app {

// The icon's pictures, smallest first.
std::span<const IconPicture> ProgramIconPictures();

} // namespace app
