/*
 * Serves a smoothed map of how strongly each pixel shows the curve's colour, with negative values
 * meaning unknown. At finds the block that holds the pixel, and BlockAt builds it on first use by
 * collecting Share values and passing them through BlurGrid. Finished blocks stay in blocks_, and
 * the last one used is remembered for runs of nearby lookups.
 */
#include "core/extraction/SymbolField.h"

namespace zelmora {

std::vector<float> BlurGrid(const std::vector<float>& grid, std::int32_t width,
                            std::int32_t height) {
    auto at = [&](std::int32_t x, std::int32_t y) {
        return x < 0 || y < 0 || x >= width || y >= height
                   ? 0.0F
                   : grid[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    std::vector<float> blurred(grid.size(), 0.0F);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            float sum = 0;
            // One negative neighbour makes the whole result unknown, so a foreign colour is not
            // averaged in as if it were background.
            bool known = true;
            for (std::int32_t j = -1; j <= 1 && known; ++j) {
                for (std::int32_t i = -1; i <= 1; ++i) {
                    const float value = at(x + i, y + j);
                    if (value < 0) {
                        known = false;
                        break;
                    }
                    // The weights are 4 for the centre, 2 for the sides and 1 for the corners, 16
                    // in all: a lone 1 among zeros blurs to 0.25.
                    sum += value * float((i == 0 ? 2 : 1) * (j == 0 ? 2 : 1));
                }
            }
            blurred[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                known ? sum / 16 : -1.0F;
        }
    }
    return blurred;
}

float SymbolField::Share(std::int32_t column, std::int32_t row) {
    if (!tiles_.Inside(column, row)) {
        return -1;
    }
    const std::uint8_t weight = tiles_.Weight(column, row);
    return weight == CurveColour::kForeign ? -1.0F
                                           : float(weight) / float(CurveColour::kFullWeight);
}

float SymbolField::At(std::int32_t column, std::int32_t row) {
    const Block& block = BlockAt(column >> kBlockBits, row >> kBlockBits);
    return block[std::size_t((row & (kBlockSide - 1)) << kBlockBits | (column & (kBlockSide - 1)))];
}

const SymbolField::Block& SymbolField::BlockAt(std::int32_t blockColumn, std::int32_t blockRow) {
    // The unsigned cast keeps a negative column from spreading its sign bits into the row's half
    // of the key.
    const std::int64_t key = (std::int64_t(blockRow) << 32) ^ std::uint32_t(blockColumn);
    if (key == lastKey_) {
        return *last_;
    }
    std::unique_ptr<Block>& block = blocks_[key];
    if (!block) {
        // The block and a pixel around it, blurred; the block's own pixels kept.
        constexpr std::int32_t side = kBlockSide + 2;
        // Starting one pixel early gives every kept pixel its real neighbours, so BlurGrid's zeros
        // beyond the grid affect only the discarded rim and blocks join without seams.
        const std::int32_t left = (blockColumn << kBlockBits) - 1;
        const std::int32_t top = (blockRow << kBlockBits) - 1;
        std::vector<float> raw(std::size_t(side) * side);
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                raw[std::size_t(y) * side + std::size_t(x)] = Share(left + x, top + y);
            }
        }
        const std::vector<float> blurred = BlurGrid(raw, side, side);
        block = std::make_unique<Block>();
        for (std::int32_t y = 0; y < kBlockSide; ++y) {
            for (std::int32_t x = 0; x < kBlockSide; ++x) {
                (*block)[std::size_t(y << kBlockBits | x)] =
                    blurred[std::size_t(y + 1) * side + std::size_t(x + 1)];
            }
        }
    }
    lastKey_ = key;
    last_ = block.get();
    return *block;
}

} // namespace zelmora
