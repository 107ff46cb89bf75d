/*
 * Turns a description of a BMP into the bytes of a file and packs pixel rows for it. The row
 * functions share one helper that orders and pads rows; their result becomes the pixels of a
 * BmpParts, which BmpFile puts after the headers, masks and palette. Values are written as given,
 * without checks, so that damaged files can be built too.
 */
#include "support/BmpWriter.h"

namespace {

// Overwrites in place, low byte first, so out must already reach at + bytes.
void Put(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + std::size_t(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::string Padded(std::string row) {
    // Rounds up to a multiple of 4: 9 bytes become 12, and 12 stay 12.
    row.resize((row.size() + 3) / 4 * 4, '\0');
    return row;
}

template <typename Row, typename Encode>
std::string Stored(const std::vector<Row>& rows, bool topDown, Encode encode) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += Padded(encode(rows[topDown ? i : rows.size() - 1 - i]));
    }
    return out;
}

} // namespace

BmpParts Bmp(std::int32_t width, std::int32_t height, int bits) {
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.bits = bits;
    return parts;
}

std::string BmpFile(const BmpParts& p) {
    // The 12-byte header has 16-bit sizes and palette entries without a fourth byte.
    const bool core = p.headerSize == 12;
    std::string info(p.headerSize, '\0');
    Put(info, 0, p.headerSize, 4);
    if (core) {
        Put(info, 4, std::uint32_t(p.width), 2);
        Put(info, 6, std::uint32_t(p.height), 2);
        Put(info, 8, 1, 2);
        Put(info, 10, std::uint32_t(p.bits), 2);
    } else {
        Put(info, 4, std::uint32_t(p.width), 4);
        Put(info, 8, std::uint32_t(p.height), 4);
        Put(info, 12, 1, 2);
        Put(info, 14, std::uint32_t(p.bits), 2);
    }
    // Shorter headers end before these fields, and writing them would run past info.
    if (p.headerSize >= 40) {
        Put(info, 16, p.compression, 4);
        Put(info, 24, 2835, 4); // 72 dots per inch
        Put(info, 28, 2835, 4);
        Put(info, 32, p.colorsUsed, 4);
    }
    std::string masks;
    for (std::size_t i = 0; i < p.masks.size(); ++i) {
        // Larger headers hold the masks themselves, and a fourth mask needs at least 56 bytes.
        // Otherwise they follow the header and move the pixel data.
        if (p.headerSize > 40) {
            Put(info, 40 + 4 * i, p.masks[i], 4);
        } else {
            masks.resize(masks.size() + 4);
            Put(masks, 4 * i, p.masks[i], 4);
        }
    }
    std::string palette;
    for (const QRgb colour : p.palette) {
        palette += static_cast<char>(qBlue(colour));
        palette += static_cast<char>(qGreen(colour));
        palette += static_cast<char>(qRed(colour));
        if (!core) {
            palette += '\0';
        }
    }
    const std::size_t offset = 14 + info.size() + masks.size() + palette.size();
    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, std::uint32_t(offset + p.pixels.size()), 4);
    // A given dataOffset changes only this field; the bytes stay where they are.
    Put(file, 10, p.dataOffset.value_or(std::uint32_t(offset)), 4);
    return file + info + masks + palette + p.pixels;
}

std::string IndexRows(const std::vector<std::vector<int>>& rows, int bits, bool topDown) {
    return Stored(rows, topDown, [bits](const std::vector<int>& row) {
        std::string packed((row.size() * std::size_t(bits) + 7) / 8, '\0');
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::size_t bit = x * std::size_t(bits);
            // The leftmost pixel takes the highest bits: at 2 bits, 0, 1, 2, 3 pack to 0x1B.
            // Indexes must fit in the given bits, or they spill into their neighbours.
            const int shift = 8 - bits - int(bit % 8);
            packed[bit / 8] = static_cast<char>(packed[bit / 8] | (row[x] << shift));
        }
        return packed;
    });
}

std::string RgbRows(const std::vector<std::vector<QRgb>>& rows, bool topDown) {
    return Stored(rows, topDown, [](const std::vector<QRgb>& row) {
        std::string bytes;
        for (const QRgb colour : row) {
            bytes += static_cast<char>(qBlue(colour));
            bytes += static_cast<char>(qGreen(colour));
            bytes += static_cast<char>(qRed(colour));
        }
        return bytes;
    });
}

std::string WordRows(const std::vector<std::vector<std::uint32_t>>& rows, int bytesPerPixel) {
    return Stored(rows, false, [bytesPerPixel](const std::vector<std::uint32_t>& row) {
        std::string bytes(row.size() * std::size_t(bytesPerPixel), '\0');
        for (std::size_t x = 0; x < row.size(); ++x) {
            Put(bytes, x * std::size_t(bytesPerPixel), row[x], bytesPerPixel);
        }
        return bytes;
    });
}
