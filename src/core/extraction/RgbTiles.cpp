/*
 * Reads a picture in square tiles on demand: the constructor only sizes an empty table, and Load
 * fills one slot when a pixel of that tile is first needed.
 */
#include "core/extraction/RgbTiles.h"

#include <algorithm>

namespace zelmora {

namespace {

// Rounds up, so that a partly filled last tile gets a slot: 65 pixels with a side of 64 give 128 /
// 64 = 2.
std::size_t TilesFor(std::int32_t pixels, std::int32_t side) {
    return std::size_t((std::int64_t(pixels) + side - 1) / side);
}

} // namespace

RgbTiles::RgbTiles(const PictureSource& picture)
    : picture_(picture), tilesAcross_(TilesFor(picture.width, kTileSide)),
      tiles_(tilesAcross_ * TilesFor(picture.height, kTileSide)) {}

RgbTiles::~RgbTiles() = default;

const std::uint8_t* RgbTiles::Load(std::size_t index, std::int32_t column, std::int32_t row) {
    auto tile = std::make_unique<std::uint8_t[]>(3 * std::size_t(kTileSide * kTileSide));
    const std::int32_t left = column & ~(kTileSide - 1);
    const std::int32_t top = row & ~(kTileSide - 1);
    const std::int32_t count = std::min(kTileSide, picture_.width - left);
    const std::int32_t rows = std::min(kTileSide, picture_.height - top);
    picture_.ReadBlock(top, left, count, rows, tile.get());
    // The block comes packed, `count` pixels a row; the tile's rows are kTileSide pixels apart.
    if (count < kTileSide) {
        // Rows only move towards higher addresses, so going from the last row up, and backwards
        // within each, overwrites nothing still to be copied. Row 0 is already in place.
        for (std::int32_t r = rows - 1; r > 0; --r) {
            std::copy_backward(tile.get() + 3 * std::size_t(r) * std::size_t(count),
                               tile.get() + 3 * std::size_t(r + 1) * std::size_t(count),
                               tile.get() + 3 * (std::size_t(r) << kTileBits) +
                                   3 * std::size_t(count));
        }
    }
    tiles_[index] = std::move(tile);
    return tiles_[index].get();
}

} // namespace zelmora
