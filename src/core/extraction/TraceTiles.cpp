#include "core/extraction/TraceTiles.h"

#include <algorithm>

namespace zelmora {

namespace {

// The frame lines' anti-aliased edges stay outside.
constexpr double kFrameMargin = 0.75;

std::size_t TilesFor(std::int32_t pixels, std::int32_t side) {
    return std::size_t((std::int64_t(pixels) + side - 1) / side);
}

} // namespace

TraceTiles::TraceTiles(const PictureSource& picture, const CurveColour& colour,
                       const PlotFrame* frame)
    : picture_(picture), colour_(colour), frame_(frame),
      tilesAcross_(TilesFor(picture.width, kTileSide)),
      tiles_(tilesAcross_ * TilesFor(picture.height, kTileSide)),
      block_(3 * std::size_t(kTileSide) * std::size_t(kTileSide)) {}

TraceTiles::~TraceTiles() = default;

bool TraceTiles::Inside(std::int32_t column, std::int32_t row) const {
    return column >= 0 && row >= 0 && column < picture_.width && row < picture_.height;
}

bool TraceTiles::UnmarkedMember(std::int32_t column, std::int32_t row) {
    // A marked pixel's value lies above every weight.
    return CurveColour::IsMember(Pixel(column, row));
}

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
    const std::int32_t inTileRow = (row & (kTileSide - 1)) >> kBlockBits;
    const std::int32_t inTileColumn = (column & (kTileSide - 1)) >> kBlockBits;
    return At(column, row).unmarked[inTileRow * blocksAcross + inTileColumn];
}

TraceTiles::Tile& TraceTiles::Load(std::size_t index, std::int32_t column, std::int32_t row) {
    auto tile = std::make_unique<Tile>();
    const std::int32_t left = column & ~(kTileSide - 1);
    const std::int32_t top = row & ~(kTileSide - 1);
    const std::int32_t count = std::min(kTileSide, picture_.width - left);
    const std::int32_t bottom = std::min(top + kTileSide, picture_.height);
    // A tile whose corners lie inside the frame lies inside it whole.
    const bool clip =
        frame_ != nullptr && !(frame_->Contains(left, top, kFrameMargin) &&
                               frame_->Contains(left + count - 1, top, kFrameMargin) &&
                               frame_->Contains(left, bottom - 1, kFrameMargin) &&
                               frame_->Contains(left + count - 1, bottom - 1, kFrameMargin));
    picture_.ReadBlock(top, left, count, bottom - top, block_.data());
    for (std::int32_t r = top; r < bottom; ++r) {
        const std::uint8_t* line = block_.data() + 3 * std::size_t(r - top) * std::size_t(count);
        std::uint8_t* out = tile->pixels + (std::size_t(r - top) << kTileBits);
        // The part of the row inside the frame, as columns of the tile.
        double from = 0;
        double to = count - 1;
        if (clip && !frame_->RowSpan(r, kFrameMargin, from, to)) {
            from = 1;
            to = 0;
        } else if (clip) {
            from -= left;
            to -= left;
        }
        // Neighbouring pixels mostly share a colour (the background, the curve's core).
        Rgb last{-1, -1, -1};
        std::uint8_t lastClass = 0;
        for (std::int32_t c = 0; c < count; ++c) {
            const std::uint8_t* rgb = line + 3 * std::size_t(c);
            if (rgb[0] != last.r || rgb[1] != last.g || rgb[2] != last.b) {
                last = {rgb[0], rgb[1], rgb[2]};
                lastClass = colour_.Classify(last);
            }
            out[c] = c < from || c > to ? CurveColour::kForeign : lastClass;
            if (CurveColour::IsMember(out[c])) {
                ++tile->unmarked[((r - top) >> kBlockBits) * (kTileSide / kBlockSide) +
                                 (c >> kBlockBits)];
            }
        }
    }
    tiles_[index] = std::move(tile);
    return *tiles_[index];
}

} // namespace zelmora
