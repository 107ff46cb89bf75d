#pragma once

#include "core/CurveColour.h"
#include "core/PictureSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

// The picture's pixels classified against one curve colour, read and classified in tiles of
// TileSide x TileSide pixels when a pixel of the tile is first looked at, so a trace reads only
// the neighbourhood of its curve. Each pixel also carries a mark: whether the traced region holds
// it; each block of BlockSide x BlockSide pixels counts its curve pixels not yet marked, so a
// search can pass over blocks with none.
class TraceTiles {
public:
    static constexpr std::int32_t BlockBits = 3;
    static constexpr std::int32_t BlockSide = 1 << BlockBits;

    TraceTiles(const PictureSource& picture, const CurveColour& colour);
    ~TraceTiles();

    std::int32_t Width() const { return picture_.width; }
    std::int32_t Height() const { return picture_.height; }
    bool Inside(std::int32_t column, std::int32_t row) const;

    // The weight of a pixel inside the picture, or CurveColour::Foreign.
    std::uint8_t Weight(std::int32_t column, std::int32_t row) {
        return Pixel(column, row) & Value;
    }
    bool Marked(std::int32_t column, std::int32_t row) { return Pixel(column, row) >= Mark; }
    // A curve pixel (CurveColour::MemberWeight or more) that is not marked yet.
    bool UnmarkedMember(std::int32_t column, std::int32_t row);
    void SetMark(std::int32_t column, std::int32_t row);
    // Whether the block holding the pixel has curve pixels that are not marked.
    bool BlockHasUnmarked(std::int32_t column, std::int32_t row);

private:
    static constexpr std::int32_t TileBits = 6;
    static constexpr std::int32_t TileSide = 1 << TileBits;
    static constexpr std::uint8_t Mark = 0x80;
    static constexpr std::uint8_t Value = 0x7F;

    struct Tile {
        std::uint8_t pixels[TileSide * TileSide];
        std::uint8_t unmarked[(TileSide / BlockSide) * (TileSide / BlockSide)];
    };

    // Kept here, as every step of a region search goes through it.
    Tile& At(std::int32_t column, std::int32_t row) {
        const std::size_t index =
            std::size_t(row >> TileBits) * tilesAcross_ + std::size_t(column >> TileBits);
        return tiles_[index] ? *tiles_[index] : Load(index, column, row);
    }
    std::uint8_t& Pixel(std::int32_t column, std::int32_t row) {
        return At(column, row)
            .pixels[(row & (TileSide - 1)) << TileBits | (column & (TileSide - 1))];
    }
    std::uint8_t& Unmarked(std::int32_t column, std::int32_t row);
    Tile& Load(std::size_t index, std::int32_t column, std::int32_t row);

    const PictureSource& picture_;
    const CurveColour& colour_;
    std::size_t tilesAcross_;
    std::vector<std::unique_ptr<Tile>> tiles_;
    std::vector<std::uint8_t> line_;
};

} // namespace zelmora
