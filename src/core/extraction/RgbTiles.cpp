#include "core/extraction/RgbTiles.h"

#include <algorithm>

namespace zelmora {

namespace {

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
    const std::int32_t bottom = std::min(top + kTileSide, picture_.height);
    for (std::int32_t r = top; r < bottom; ++r) {
        picture_.read(r, left, count, tile.get() + 3 * (std::size_t(r - top) << kTileBits));
    }
    tiles_[index] = std::move(tile);
    return tiles_[index].get();
}

} // namespace zelmora
