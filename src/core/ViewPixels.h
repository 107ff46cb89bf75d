#pragma once

#include <cstdint>

namespace zelmora {

// A pixel as the picture view places things: a picture pixel (a mark's, a fit point's), which
// ViewTransform maps to the view pixel it is drawn at; at 100 % the two are the same.
struct ViewPixel {
    std::int32_t column = 0;
    std::int32_t row = 0;

    bool operator==(const ViewPixel&) const = default;
};

// A box of pixels, of the picture or of the view; right and bottom are exclusive.
struct PixelBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const PixelBox&) const = default;
};

// True when a square reaching `reach` pixels from `pixel` on every side meets `box`; in 64 bits,
// since a pixel on the last 32-bit column or row reaches past it.
inline bool Reaches(ViewPixel pixel, int reach, const PixelBox& box) {
    return std::int64_t{pixel.column} + reach >= box.left &&
           std::int64_t{pixel.column} - reach < box.right &&
           std::int64_t{pixel.row} + reach >= box.top &&
           std::int64_t{pixel.row} - reach < box.bottom;
}

} // namespace zelmora
