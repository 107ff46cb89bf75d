#pragma once

#include "core/PictureSource.h"
#include "core/extraction/CurveColour.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

// The picture's pixels as read, in tiles of kTileSide x kTileSide pixels read when a pixel of the
// tile is first looked at, so that work along a line or around a point reads only its
// neighbourhood, and reads each pixel once.
class RgbTiles {
public:
    explicit RgbTiles(const PictureSource& picture);
    ~RgbTiles();
    RgbTiles(const RgbTiles&) = delete;
    RgbTiles& operator=(const RgbTiles&) = delete;

    std::int32_t Width() const { return picture_.width; }
    std::int32_t Height() const { return picture_.height; }
    bool Inside(std::int32_t column, std::int32_t row) const {
        return column >= 0 && row >= 0 && column < picture_.width && row < picture_.height;
    }
    const PictureSource& Source() const { return picture_; }

    // A pixel inside the picture.
    Rgb At(std::int32_t column, std::int32_t row) {
        const std::size_t index =
            std::size_t(row >> kTileBits) * tilesAcross_ + std::size_t(column >> kTileBits);
        const std::uint8_t* tile = tiles_[index] ? tiles_[index].get() : Load(index, column, row);
        const std::uint8_t* p = tile + 3 * (std::size_t(row & (kTileSide - 1)) << kTileBits |
                                            std::size_t(column & (kTileSide - 1)));
        return {p[0], p[1], p[2]};
    }

private:
    static constexpr std::int32_t kTileBits = 6;
    static constexpr std::int32_t kTileSide = 1 << kTileBits;

    const std::uint8_t* Load(std::size_t index, std::int32_t column, std::int32_t row);

    const PictureSource& picture_;
    std::size_t tilesAcross_;
    std::vector<std::unique_ptr<std::uint8_t[]>> tiles_;
};

} // namespace zelmora
