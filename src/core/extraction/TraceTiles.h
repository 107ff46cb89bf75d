#pragma once

#include "core/PictureSource.h"
#include "core/extraction/CurveColour.h"
#include "core/extraction/PlotFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

// The picture's pixels classified against one curve colour, read and classified in tiles of
// kTileSide x kTileSide pixels when a pixel of the tile is first looked at, so a trace reads only
// the neighbourhood of its curve. Each pixel also carries a mark: whether the traced region holds
// it; each block of kBlockSide x kBlockSide pixels counts its curve pixels not yet marked, so a
// search can pass over blocks with none. With a plot frame, the pixels outside it and its lines
// are of another colour: nothing is followed or found there.
class TraceTiles {
public:
    static constexpr std::int32_t kBlockBits = 3;
    static constexpr std::int32_t kBlockSide = 1 << kBlockBits;

    TraceTiles(const PictureSource& picture, const CurveColour& colour,
               const PlotFrame* frame = nullptr);
    ~TraceTiles();

    std::int32_t Width() const { return picture_.width; }
    std::int32_t Height() const { return picture_.height; }
    bool Inside(std::int32_t column, std::int32_t row) const;

    // The weight of a pixel inside the picture, or CurveColour::kForeign.
    std::uint8_t Weight(std::int32_t column, std::int32_t row) {
        return Pixel(column, row) & kValue;
    }
    bool Marked(std::int32_t column, std::int32_t row) { return Pixel(column, row) >= kMark; }
    // A curve pixel (CurveColour::kMemberWeight or more) that is not marked yet.
    bool UnmarkedMember(std::int32_t column, std::int32_t row);
    void SetMark(std::int32_t column, std::int32_t row);
    void ClearMark(std::int32_t column, std::int32_t row);
    // Whether the block holding the pixel has curve pixels that are not marked.
    bool BlockHasUnmarked(std::int32_t column, std::int32_t row);
    // Reads and classifies every tile of the region at once, a band of tile rows a read: for work
    // that looks at all of it (a search of the whole frame).
    void Preload(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

private:
    static constexpr std::int32_t kTileBits = 6;
    static constexpr std::int32_t kTileSide = 1 << kTileBits;
    static constexpr std::uint8_t kMark = 0x80;
    static constexpr std::uint8_t kValue = 0x7F;

    struct Tile {
        std::uint8_t pixels[kTileSide * kTileSide];
        std::uint8_t unmarked[(kTileSide / kBlockSide) * (kTileSide / kBlockSide)];
    };

    // Kept here, as every step of a region search goes through it.
    Tile& At(std::int32_t column, std::int32_t row) {
        const std::size_t index =
            std::size_t(row >> kTileBits) * tilesAcross_ + std::size_t(column >> kTileBits);
        return tiles_[index] ? *tiles_[index] : Load(index, column, row);
    }
    std::uint8_t& Pixel(std::int32_t column, std::int32_t row) {
        return At(column, row)
            .pixels[(row & (kTileSide - 1)) << kTileBits | (column & (kTileSide - 1))];
    }
    std::uint8_t& Unmarked(std::int32_t column, std::int32_t row);
    Tile& Load(std::size_t index, std::int32_t column, std::int32_t row);
    // The tile at picture pixel (left, top) from its pixels, `stride` bytes a row apart.
    std::unique_ptr<Tile> Make(std::int32_t left, std::int32_t top, std::int32_t count,
                               std::int32_t rows, const std::uint8_t* rgb, std::size_t stride);

    const PictureSource& picture_;
    const CurveColour& colour_;
    const PlotFrame* frame_;
    std::size_t tilesAcross_;
    std::vector<std::unique_ptr<Tile>> tiles_;
    // The pixels of the tile, and of the band of tiles, being loaded.
    std::vector<std::uint8_t> block_;
    std::vector<std::uint8_t> band_;
    // The weights of the colours classified so far, by a hash of the colour; a key is the colour
    // with kKnown set.
    static constexpr int kCacheBits = 16;
    static constexpr std::size_t kCacheSize = std::size_t(1) << kCacheBits;
    static constexpr std::uint32_t kKnown = 1U << 24;
    std::uint8_t Classify(const std::uint8_t* rgb);
    std::vector<std::uint32_t> cacheKeys_;
    std::vector<std::uint8_t> cacheValues_;
};

} // namespace zelmora
