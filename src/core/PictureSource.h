#pragma once

#include <cstdint>
#include <functional>

namespace zelmora {

// Writes `count` pixels of picture row `row`, from column `column` on, as R, G, B bytes
// (3 * count of them) to rgb. The range always lies inside the picture.
using RgbReader = std::function<void(std::int32_t row, std::int32_t column, std::int32_t count,
                                     std::uint8_t* rgb)>;

// A picture read piece by piece, so that work on a part of it reads only that part.
struct PictureSource {
    std::int32_t width = 0;
    std::int32_t height = 0;
    RgbReader read;
};

} // namespace zelmora
