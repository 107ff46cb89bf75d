/*
 * Turns one block request into a single block call or into row calls that fill rgb in the same
 * layout.
 */
#include "core/PictureSource.h"

#include <cstddef>

namespace zelmora {

void PictureSource::ReadBlock(std::int32_t row, std::int32_t column, std::int32_t count,
                              std::int32_t rows, std::uint8_t* rgb) const {
    if (readBlock) {
        readBlock(row, column, count, rows, rgb);
        return;
    }
    for (std::int32_t r = 0; r < rows; ++r) {
        // Row r starts 3 * count * r bytes in, multiplied as std::size_t so that a large block
        // cannot overflow 32 bits.
        read(row + r, column, count, rgb + 3 * std::size_t(count) * std::size_t(r));
    }
}

} // namespace zelmora
