/*
 * Serves classified pixels of a picture out of tiles that are filled on first use. An access that
 * finds an empty slot goes through Load, which reads the tile's colours, and Make, which turns
 * them into weights; Preload fills the same slots from wider reads. A pixel's weight and its mark
 * share one byte, and the per-block counts must change together with the marks, so marks are
 * written only through SetMark and ClearMark. Accesses are not range-checked: callers keep to
 * pixels for which Inside holds.
 */
#include "core/extraction/TraceTiles.h"

#include <algorithm>

namespace zelmora {

namespace {

// The frame lines' anti-aliased edges stay outside.
constexpr double kFrameMargin = 0.75;

std::size_t TilesFor(std::int32_t pixels, std::int32_t side) {
    // Rounds up, so a partial tile at the edge gets a slot: 65 pixels at side 64 give (65 + 63) /
    // 64 = 2. The sum is 64-bit because adding side - 1 could overflow 32 bits.
    return std::size_t((std::int64_t(pixels) + side - 1) / side);
}

} // namespace

// The picture, colour and frame are held by reference or pointer and must outlive this object. The
// cache keys start at 0, which no real key equals because each has kKnown set.
TraceTiles::TraceTiles(const PictureSource& picture, const CurveColour& colour,
                       const PlotFrame* frame)
    : picture_(picture), colour_(colour), frame_(frame),
      tilesAcross_(TilesFor(picture.width, kTileSide)),
      tiles_(tilesAcross_ * TilesFor(picture.height, kTileSide)),
      block_(3 * std::size_t(kTileSide) * std::size_t(kTileSide)), cacheKeys_(kCacheSize, 0),
      cacheValues_(kCacheSize, 0) {}

TraceTiles::~TraceTiles() = default;

bool TraceTiles::Inside(std::int32_t column, std::int32_t row) const {
    return column >= 0 && row >= 0 && column < picture_.width && row < picture_.height;
}

bool TraceTiles::UnmarkedMember(std::int32_t column, std::int32_t row) {
    // A marked pixel's value lies above every weight.
    return CurveColour::IsMember(Pixel(column, row));
}

// The count drops only when an unmarked curve pixel becomes marked, so marking a pixel twice, or
// marking one of another colour, leaves it right.
void TraceTiles::SetMark(std::int32_t column, std::int32_t row) {
    std::uint8_t& pixel = Pixel(column, row);
    if (CurveColour::IsMember(pixel)) {
        --Unmarked(column, row);
    }
    pixel |= kMark;
}

void TraceTiles::ClearMark(std::int32_t column, std::int32_t row) {
    std::uint8_t& pixel = Pixel(column, row);
    if (pixel >= kMark) {
        // The mark must go before the test below, since a byte with the mark still set never
        // passes as a member and the count would not be restored.
        pixel &= kValue;
        if (CurveColour::IsMember(pixel)) {
            ++Unmarked(column, row);
        }
    }
}

bool TraceTiles::BlockHasUnmarked(std::int32_t column, std::int32_t row) {
    return Unmarked(column, row) != 0;
}

std::uint8_t& TraceTiles::Unmarked(std::int32_t column, std::int32_t row) {
    constexpr std::int32_t blocksAcross = kTileSide / kBlockSide;
    // Masking gives the place within the tile and the shift its block: column 77, row 10 lies at
    // 13, 10 in its tile, so in block 1, 1 and counter 1 * 8 + 1 = 9.
    const std::int32_t inTileRow = (row & (kTileSide - 1)) >> kBlockBits;
    const std::int32_t inTileColumn = (column & (kTileSide - 1)) >> kBlockBits;
    return At(column, row).unmarked[inTileRow * blocksAcross + inTileColumn];
}

std::uint8_t TraceTiles::Classify(const std::uint8_t* rgb) {
    // A picture holds few colours but for noise (a JPEG's around white, say): each is classified
    // once and kept, in a table indexed by a hash of the colour.
    const std::uint32_t key =
        kKnown | std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
    // The product wraps at 32 bits and its top 16 bits pick the slot. Colours that share a slot
    // evict each other, which costs a new classification but never gives a wrong weight, as the
    // whole key is compared.
    const std::size_t index = ((key * 2654435761U) >> (32 - kCacheBits)) & (kCacheSize - 1);
    if (cacheKeys_[index] != key) {
        cacheKeys_[index] = key;
        cacheValues_[index] = colour_.Classify({rgb[0], rgb[1], rgb[2]});
    }
    return cacheValues_[index];
}

TraceTiles::Tile& TraceTiles::Load(std::size_t index, std::int32_t column, std::int32_t row) {
    const std::int32_t left = column & ~(kTileSide - 1);
    const std::int32_t top = row & ~(kTileSide - 1);
    // Tiles at the right and bottom edges are cut short: in a picture 100 wide, column 70 gives
    // left 64 and count 36.
    const std::int32_t count = std::min(kTileSide, picture_.width - left);
    const std::int32_t rows = std::min(kTileSide, picture_.height - top);
    picture_.ReadBlock(top, left, count, rows, block_.data());
    // The block is packed at the cut width, so the stride is 3 * count and not that of a full
    // tile.
    tiles_[index] = Make(left, top, count, rows, block_.data(), 3 * std::size_t(count));
    return *tiles_[index];
}

void TraceTiles::Preload(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
    // The region grows to whole tiles, as a slot must never hold a partly read tile: columns 70 to
    // 130 become 64 to 191, or end at the picture's last column.
    const std::int32_t first = std::max(0, left) & ~(kTileSide - 1);
    const std::int32_t last = std::min(picture_.width - 1, right | (kTileSide - 1));
    const std::int32_t width = last - first + 1;
    for (std::int32_t bandTop = std::max(0, top) & ~(kTileSide - 1);
         bandTop <= std::min(bottom, picture_.height - 1); bandTop += kTileSide) {
        const std::int32_t rows = std::min(kTileSide, picture_.height - bandTop);
        band_.resize(3 * std::size_t(width) * std::size_t(rows));
        picture_.ReadBlock(bandTop, first, width, rows, band_.data());
        for (std::int32_t tileLeft = first; tileLeft <= last; tileLeft += kTileSide) {
            const std::size_t index = std::size_t(bandTop >> kTileBits) * tilesAcross_ +
                                      std::size_t(tileLeft >> kTileBits);
            // A tile already loaded is kept, because it may carry marks and counts that a fresh
            // one would lose.
            if (!tiles_[index]) {
                tiles_[index] =
                    Make(tileLeft, bandTop, std::min(kTileSide, last + 1 - tileLeft), rows,
                         band_.data() + 3 * std::size_t(tileLeft - first), 3 * std::size_t(width));
            }
        }
    }
}

std::unique_ptr<TraceTiles::Tile> TraceTiles::Make(std::int32_t left, std::int32_t top,
                                                   std::int32_t count, std::int32_t rows,
                                                   const std::uint8_t* rgb, std::size_t stride) {
    // make_unique zeroes the tile, so the counts start at 0 and pixels past a cut edge stay 0.
    auto tile = std::make_unique<Tile>();
    const std::int32_t bottom = top + rows;
    // A tile whose corners lie inside the frame lies inside it whole.
    const bool clip =
        frame_ != nullptr && !(frame_->Contains(left, top, kFrameMargin) &&
                               frame_->Contains(left + count - 1, top, kFrameMargin) &&
                               frame_->Contains(left, bottom - 1, kFrameMargin) &&
                               frame_->Contains(left + count - 1, bottom - 1, kFrameMargin));
    for (std::int32_t r = top; r < bottom; ++r) {
        const std::uint8_t* line = rgb + std::size_t(r - top) * stride;
        // Rows in the tile are always kTileSide apart, even when fewer columns are filled, while
        // the source rows are `stride` bytes apart.
        std::uint8_t* out = tile->pixels + (std::size_t(r - top) << kTileBits);
        // The part of the row inside the frame, as columns of the tile.
        double from = 0;
        double to = count - 1;
        if (clip && !frame_->RowSpan(r, kFrameMargin, from, to)) {
            // An empty range: every column is below 1 or above 0, so the whole row becomes
            // foreign.
            from = 1;
            to = 0;
        } else if (clip) {
            // RowSpan works in picture columns: a start of 70.5 in a tile at 64 becomes 6.5, and
            // column 7 is the first kept.
            from -= left;
            to -= left;
        }
        for (std::int32_t c = 0; c < count; ++c) {
            out[c] =
                c < from || c > to ? CurveColour::kForeign : Classify(line + 3 * std::size_t(c));
            if (CurveColour::IsMember(out[c])) {
                // A block holds 64 pixels, so its count fits a byte.
                ++tile->unmarked[((r - top) >> kBlockBits) * (kTileSide / kBlockSide) +
                                 (c >> kBlockBits)];
            }
        }
    }
    return tile;
}

} // namespace zelmora
