#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <list>

class PixelStore;

// The picture reduced to a half, a quarter, an eighth ... of its size, for a view that shows it
// smaller than 1:1. In the copy of level L each pixel is the mean of the 2 x 2 pixels of level
// L - 1 (the picture itself for level 1), of as many of them as there are at the right and bottom
// edges, rounded. The copies are made in tiles of 64 x 64 pixels as regions are asked for, each
// from the picture (or from the four tiles of the level before, when they are at hand), the
// missing tiles of a region on several threads, and kept as RGB888 within a budget of memory; the
// tile used least recently goes first when a new one needs room.
class ReducedTiles {
public:
    explicit ReducedTiles(qsizetype budgetBytes) : budget_(budgetBytes) {}

    // The size of the copy of `level` (at least 1) of a picture of this size.
    static QSize LevelSize(QSize picture, int level);
    // The region of the copy of `level` of the store's picture, in that copy's pixels and inside
    // it, as QImage::Format_RGB32; a null image when there is no memory for it.
    QImage ReadRgb(const PixelStore& store, int level, const QRect& region);
    // The memory the kept tiles take.
    qsizetype HeldBytes() const { return held_; }

private:
    struct Key {
        int level;
        int column;
        int row;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.level, key.column, key.row);
    }
    struct Tile {
        QImage pixels;
        std::list<Key>::iterator use;
    };

    // The region of `level` put together from the tiles tileOf(key) gives; a null image when it
    // gives a null one.
    template <typename TileOf> static QImage Joined(int level, const QRect& region, TileOf tileOf);
    // Makes the tiles of the region that are not kept, on several threads when there are many.
    void MakeMissing(const PixelStore& store, int level, const QRect& region);
    // The tile, made if it is not kept; a null image when there is no memory for it.
    QImage TileAt(const PixelStore& store, const Key& key);
    QImage MadeTile(const PixelStore& store, const Key& key) const;
    // Keeps the tile made (Format_RGB32), giving up the tiles used least recently to make room.
    void Keep(const Key& key, const QImage& made);

    qsizetype budget_;
    qsizetype held_ = 0;
    QHash<Key, Tile> tiles_;
    // Most recently used first.
    std::list<Key> uses_;
};
