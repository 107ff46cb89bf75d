#include "platform/ReducedTiles.h"

#include "platform/PixelStore.h"

#include <QImage>
#include <gtest/gtest.h>
#include <random>

namespace {

QImage Noise(int width, int height) {
    std::mt19937 random(7);
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 3 * width; ++x) {
            line[x] = uchar(random());
        }
    }
    return image;
}

// One level down, written out channel by channel: the rounded mean of the pixels of each 2 x 2
// block that there are.
QImage HalvedByHand(const QImage& image) {
    QImage half((image.width() + 1) / 2, (image.height() + 1) / 2, QImage::Format_RGB32);
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            int sums[3] = {0, 0, 0};
            int count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    if (2 * x + dx < image.width() && 2 * y + dy < image.height()) {
                        const QRgb c = image.pixel(2 * x + dx, 2 * y + dy);
                        sums[0] += qRed(c);
                        sums[1] += qGreen(c);
                        sums[2] += qBlue(c);
                        ++count;
                    }
                }
            }
            half.setPixel(x, y,
                          qRgb((sums[0] + count / 2) / count, (sums[1] + count / 2) / count,
                               (sums[2] + count / 2) / count));
        }
    }
    return half;
}

// Odd sizes, so that every level has a right and a bottom edge of single pixels; tiles of 64
// pixels cross the regions asked for.
TEST(ReducedTiles, EveryLevelIsTheMeanOfTheLevelBeforeWhereverItIsMadeFrom) {
    const QImage source = Noise(301, 203);
    const PixelStore store(source);
    ReducedTiles levelByLevel(qsizetype(1) << 30);
    ReducedTiles straight(qsizetype(1) << 30);
    QImage expected = source.convertToFormat(QImage::Format_RGB32);
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        expected = HalvedByHand(expected);
        ASSERT_EQ(ReducedTiles::LevelSize(source.size(), level), expected.size());
        const QRect whole(QPoint(0, 0), expected.size());
        // From the kept tiles of the level before, and from the picture with nothing kept.
        EXPECT_EQ(levelByLevel.ReadRgb(store, level, whole), expected);
        ReducedTiles fresh(qsizetype(1) << 30);
        EXPECT_EQ(fresh.ReadRgb(store, level, whole), expected);
        const QRect part = QRect(whole.width() / 3, whole.height() / 4, whole.width() / 2 + 1,
                                 whole.height() / 2 + 1) &
                           whole;
        EXPECT_EQ(straight.ReadRgb(store, level, part), expected.copy(part));
    }
}

TEST(ReducedTiles, KeepsWithinItsBudget) {
    const QImage source = Noise(1000, 700);
    const PixelStore store(source);
    // Room for three tiles of 64 x 64 RGB32 pixels.
    constexpr qsizetype budget = 3 * 64 * 64 * 4;
    ReducedTiles tiles(budget);
    const QImage expected = HalvedByHand(source.convertToFormat(QImage::Format_RGB32));
    const QRect whole(QPoint(0, 0), expected.size());
    EXPECT_EQ(tiles.ReadRgb(store, 1, whole), expected);
    EXPECT_LE(tiles.HeldBytes(), budget);
    EXPECT_GT(tiles.HeldBytes(), 0);
    // Tiles given up are made again.
    EXPECT_EQ(tiles.ReadRgb(store, 1, whole), expected);

    // A store keeps its reduced copies within a third of its own pixels' memory.
    for (int level = 1; level <= 10; ++level) {
        const QSize size = ReducedTiles::LevelSize(source.size(), level);
        ASSERT_FALSE(store.ReadReducedRgb(level, QRect(QPoint(0, 0), size)).isNull());
    }
    EXPECT_GT(store.ReducedBytes(), 0);
    EXPECT_LE(store.ReducedBytes(), store.HeldBytes() / 3);
}

} // namespace
