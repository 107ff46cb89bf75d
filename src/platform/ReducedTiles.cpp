#include "platform/ReducedTiles.h"

#include "platform/PixelStore.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kTileSize = 64;
// The threads that make the tiles a paint is missing.
constexpr size_t kMaxWorkers = 8;

// The rounded means of four and of two pixels, channel by channel: red and blue are summed in one
// word, green in another, with room in each lane for the sums and the rounding.
inline quint32 MeanOfFour(quint32 a, quint32 b, quint32 c, quint32 d) {
    const quint32 redBlue =
        ((a & 0xff00ffu) + (b & 0xff00ffu) + (c & 0xff00ffu) + (d & 0xff00ffu) + 0x020002u) >> 2;
    const quint32 green =
        ((a & 0xff00u) + (b & 0xff00u) + (c & 0xff00u) + (d & 0xff00u) + 0x200u) >> 2;
    return 0xff000000u | (redBlue & 0xff00ffu) | (green & 0xff00u);
}

inline quint32 MeanOfTwo(quint32 a, quint32 b) {
    const quint32 redBlue = ((a & 0xff00ffu) + (b & 0xff00ffu) + 0x010001u) >> 1;
    const quint32 green = ((a & 0xff00u) + (b & 0xff00u) + 0x100u) >> 1;
    return 0xff000000u | (redBlue & 0xff00ffu) | (green & 0xff00u);
}

// R, G, B bytes to 0xffRRGGBB words.
void WidenRow(const uchar* from, int count, quint32* to) {
    for (int x = 0; x < count; ++x, from += 3) {
        to[x] = 0xff000000u | quint32(from[0]) << 16 | quint32(from[1]) << 8 | from[2];
    }
}

// One level down: each pixel the rounded mean of the 2 x 2 pixels above it, of those there are
// at the right and bottom edges.
QImage Halved(const QImage& image) {
    const int width = (image.width() + 1) / 2;
    const int height = (image.height() + 1) / 2;
    QImage half(width, height, QImage::Format_RGB32);
    if (half.isNull()) {
        return half;
    }
    const int pairs = image.width() / 2;
    const bool oddColumn = image.width() % 2 != 0;
    for (int y = 0; y < height; ++y) {
        const auto* upper = reinterpret_cast<const quint32*>(image.constScanLine(2 * y));
        auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
        if (2 * y + 1 < image.height()) {
            const auto* lower = reinterpret_cast<const quint32*>(image.constScanLine(2 * y + 1));
            for (int x = 0; x < pairs; ++x) {
                out[x] = MeanOfFour(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
            }
            if (oddColumn) {
                out[pairs] = MeanOfTwo(upper[2 * pairs], lower[2 * pairs]);
            }
        } else {
            for (int x = 0; x < pairs; ++x) {
                out[x] = MeanOfTwo(upper[2 * x], upper[2 * x + 1]);
            }
            if (oddColumn) {
                out[pairs] = upper[2 * pairs];
            }
        }
    }
    return half;
}

} // namespace

QSize ReducedTiles::LevelSize(QSize picture, int level) {
    const qint64 side = qint64(1) << level;
    return QSize(int((picture.width() + side - 1) / side),
                 int((picture.height() + side - 1) / side));
}

QImage ReducedTiles::ReadRgb(const PixelStore& store, int level, const QRect& region) {
    MakeMissing(store, level, region);
    return Joined(level, region, [&](const Key& key) { return TileAt(store, key); });
}

void ReducedTiles::MakeMissing(const PixelStore& store, int level, const QRect& region) {
    std::vector<Key> missing;
    for (int row = region.top() / kTileSize; row <= region.bottom() / kTileSize; ++row) {
        for (int column = region.left() / kTileSize; column <= region.right() / kTileSize;
             ++column) {
            if (!tiles_.contains(Key{level, column, row})) {
                missing.push_back({level, column, row});
            }
        }
    }
    // A tile depends on the picture and the kept tiles alone, which nothing changes meanwhile:
    // the missing ones are made side by side, each worker taking every n-th, and kept after.
    const auto workers = std::min<size_t>(
        {missing.size(), std::max(1u, std::thread::hardware_concurrency()), kMaxWorkers});
    if (workers < 2) {
        return;
    }
    std::vector<QImage> made(missing.size());
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (size_t i = w; i < missing.size(); i += workers) {
                made[i] = MadeTile(store, missing[i]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t i = 0; i < missing.size(); ++i) {
        if (!made[i].isNull()) {
            Keep(missing[i], made[i]);
        }
    }
}

template <typename TileOf>
QImage ReducedTiles::Joined(int level, const QRect& region, TileOf tileOf) {
    QImage rgb(region.size(), QImage::Format_RGB32);
    if (rgb.isNull()) {
        return rgb;
    }
    for (int row = region.top() / kTileSize; row <= region.bottom() / kTileSize; ++row) {
        for (int column = region.left() / kTileSize; column <= region.right() / kTileSize;
             ++column) {
            const QImage tile = tileOf(Key{level, column, row});
            if (tile.isNull()) {
                return {};
            }
            const QRect placed(column * kTileSize, row * kTileSize, tile.width(), tile.height());
            const QRect part = placed & region;
            for (int y = part.top(); y <= part.bottom(); ++y) {
                auto* to = reinterpret_cast<quint32*>(rgb.scanLine(y - region.top())) +
                           (part.left() - region.left());
                const uchar* from = tile.constScanLine(y - placed.top());
                if (tile.format() == QImage::Format_RGB888) {
                    WidenRow(from + 3 * (part.left() - placed.left()), part.width(), to);
                } else {
                    std::memcpy(to, from + 4 * (part.left() - placed.left()),
                                size_t(4 * part.width()));
                }
            }
        }
    }
    return rgb;
}

QImage ReducedTiles::TileAt(const PixelStore& store, const Key& key) {
    if (const auto kept = tiles_.find(key); kept != tiles_.end()) {
        uses_.splice(uses_.begin(), uses_, kept->use);
        return kept->pixels;
    }
    const QImage pixels = MadeTile(store, key);
    if (!pixels.isNull()) {
        Keep(key, pixels);
    }
    return pixels;
}

QImage ReducedTiles::MadeTile(const PixelStore& store, const Key& key) const {
    const QSize picture(store.Width(), store.Height());
    const QRect tile = QRect(key.column * kTileSize, key.row * kTileSize, kTileSize, kTileSize) &
                       QRect(QPoint(0, 0), LevelSize(picture, key.level));
    // Halving starts at even pixels of every level, so the tile is the same whether it comes from
    // the picture or from the kept tiles of the level before, which are a quarter of the work.
    if (key.level > 1) {
        const QRect above =
            QRect(2 * tile.left(), 2 * tile.top(), 2 * tile.width(), 2 * tile.height()) &
            QRect(QPoint(0, 0), LevelSize(picture, key.level - 1));
        const QImage kept = Joined(key.level - 1, above, [this](const Key& part) {
            const auto found = tiles_.find(part);
            return found != tiles_.end() ? found->pixels : QImage();
        });
        if (!kept.isNull()) {
            return Halved(kept);
        }
    }
    const int side = 1 << key.level;
    QImage pixels = store.ReadRgb(
        QRect(tile.left() * side, tile.top() * side, tile.width() * side, tile.height() * side) &
        QRect(QPoint(0, 0), picture));
    for (int l = 0; l < key.level && !pixels.isNull(); ++l) {
        pixels = Halved(pixels);
    }
    return pixels;
}

void ReducedTiles::Keep(const Key& key, const QImage& made) {
    // Kept in three bytes a pixel: a quarter more tiles fit in the budget.
    const QImage pixels = made.convertToFormat(QImage::Format_RGB888);
    const qsizetype bytes = pixels.sizeInBytes();
    while (!uses_.empty() && held_ + bytes > budget_) {
        const auto oldest = tiles_.find(uses_.back());
        held_ -= oldest->pixels.sizeInBytes();
        tiles_.erase(oldest);
        uses_.pop_back();
    }
    if (bytes > budget_) {
        return;
    }
    uses_.push_front(key);
    tiles_.insert(key, {pixels, uses_.begin()});
    held_ += bytes;
}
