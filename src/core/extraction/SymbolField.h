#pragma once

#include "core/extraction/TraceTiles.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zelmora {

// A grid of shares (-1 where something else lies: another colour, or outside what is known)
// blurred by the kernel (1 2 1) / 4 each way; a value next to one that is not known is not known,
// and beyond the grid's sides the shares are 0.
std::vector<float> BlurGrid(const std::vector<float>& grid, std::int32_t width,
                            std::int32_t height);

// The picture's shares of a symbol colour, blurred as BlurGrid blurs them, as symbols are
// compared with it: worked out block by block where first asked for, so that a search among many
// overlapping symbols reads and blurs each pixel once.
class SymbolField {
public:
    explicit SymbolField(TraceTiles& tiles) : tiles_(tiles) {}

    // The blurred share at a pixel; -1 where it is not known (another colour nearby, outside the
    // picture).
    float At(std::int32_t column, std::int32_t row);

    // The share of a pixel as drawn, not blurred; -1 for another colour or outside the picture.
    float Share(std::int32_t column, std::int32_t row);

    TraceTiles& Tiles() { return tiles_; }

private:
    static constexpr std::int32_t kBlockBits = 5;
    static constexpr std::int32_t kBlockSide = 1 << kBlockBits;
    using Block = std::array<float, kBlockSide * kBlockSide>;

    const Block& BlockAt(std::int32_t blockColumn, std::int32_t blockRow);

    TraceTiles& tiles_;
    std::unordered_map<std::int64_t, std::unique_ptr<Block>> blocks_;
    // The block asked for last: a comparison reads its window row by row.
    std::int64_t lastKey_ = -1;
    const Block* last_ = nullptr;
};

} // namespace zelmora
