#pragma once

#include <cstdint>
#include <functional>

namespace zelmora {

// Writes `count` pixels of picture row `row`, from column `column` on, as R, G, B bytes
// (3 * count of them) to rgb. The range always lies inside the picture.
using RgbReader = std::function<void(std::int32_t row, std::int32_t column, std::int32_t count,
                                     std::uint8_t* rgb)>;
// The same for `rows` rows from `row` on, one after the other (3 * count * rows bytes).
using RgbBlockReader = std::function<void(std::int32_t row, std::int32_t column, std::int32_t count,
                                          std::int32_t rows, std::uint8_t* rgb)>;

// A picture read piece by piece, so that work on a part of it reads only that part.
struct PictureSource {
    std::int32_t width = 0;
    std::int32_t height = 0;
    RgbReader read;
    // Optional: a picture that hands out a block at a lower cost than its rows one by one.
    RgbBlockReader readBlock = nullptr;

    // Reads a block of rows through readBlock, or row by row without one.
    void ReadBlock(std::int32_t row, std::int32_t column, std::int32_t count, std::int32_t rows,
                   std::uint8_t* rgb) const;
};

} // namespace zelmora
