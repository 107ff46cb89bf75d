/*
 * Checks the bicubic resampler against a picture made by ImageMagick, against whole-pixel shifts
 * with known colours, and for how much of the source it reads. The mapping passed in leads from
 * the new picture to the old one, so each new pixel asks where its colour comes from. The source
 * is read through a callback that copies runs of pixels out of a row, and results are written
 * through another that hands out row buffers.
 */
#include "core/straighten/Resampling.h"

#include "core/extraction/Raster.h"
#include "support/PngReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zelmora {
namespace {

// A picture read from memory, 3 bytes a pixel.
PictureSource SourceOf(const RgbPicture& picture) {
    // The callback keeps a reference to the picture, so the picture must outlive the source made
    // from it.
    return {
        picture.width, picture.height,
        [&picture](std::int32_t row, std::int32_t column, std::int32_t count, std::uint8_t* rgb) {
            std::copy_n(picture.rgb.data() + 3 * (std::size_t(row) * std::size_t(picture.width) +
                                                  std::size_t(column)),
                        3 * std::size_t(count), rgb);
        }};
}

RgbPicture Resampled(const PictureSource& source, const Homography& toSource, std::int32_t width,
                     std::int32_t height, int channels = 3) {
    // With one channel the buffer holds a single byte a pixel, although the type is called
    // RgbPicture; index it by pixel, not by three times the pixel. It gets its full size here, so
    // the row pointers handed out below stay valid.
    RgbPicture out{width, height,
                   std::vector<std::uint8_t>(std::size_t(channels) * std::size_t(width) *
                                             std::size_t(height))};
    ResampleBicubic(source, toSource, width, height, channels, [&](std::int32_t row) {
        return out.rgb.data() + std::size_t(channels) * std::size_t(width) * std::size_t(row);
    });
    return out;
}

// The corners tests/fixtures/make-straighten gave ImageMagick: this quadrilateral of the source
// becomes this rectangle of a 128 x 96 picture.
const std::array<FramePoint, 4> kSourceQuad{
    FramePoint{20.3, 14.6}, {110.2, 9.1}, {118.7, 84.4}, {14.9, 80.2}};
const std::array<FramePoint, 4> kTargetRect{FramePoint{10, 10}, {110, 10}, {110, 80}, {10, 80}};

TEST(Resampling, GivesImageMagicksPerspectiveDistortion) {
    const RgbPicture source = ReadPngRgb(ZELMORA_FIXTURES "/straighten-source.png");
    const RgbPicture expected = ReadPngRgb(ZELMORA_FIXTURES "/straighten-im.png");
    // The target rectangle comes first because the mapping must lead from new pixels to source
    // positions.
    const std::optional<Homography> toSource = Homography::Through(kTargetRect, kSourceQuad);
    ASSERT_TRUE(toSource);
    const RgbPicture found = Resampled(SourceOf(source), *toSource, 128, 96);
    int worst = 0;
    int compared = 0;
    int white = 0;
    for (std::int32_t row = 0; row < 96; ++row) {
        for (std::int32_t column = 0; column < 128; ++column) {
            // Whole coordinates are pixel centres, so the 128 x 96 source covers columns -0.5 to
            // 127.5 and rows -0.5 to 95.5.
            const FramePoint at = toSource->Map({double(column), double(row)});
            const std::size_t i = 3 * (std::size_t(row) * 128 + std::size_t(column));
            // Past the picture's edge ImageMagick repeats the edge; we show white.
            if (at.column < -0.5 || at.row < -0.5 || at.column > 127.5 || at.row > 95.5) {
                white += found.rgb[i] == 255 && found.rgb[i + 1] == 255 && found.rgb[i + 2] == 255;
                continue;
            }
            ++compared;
            for (std::size_t c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(found.rgb[i + c] - expected.rgb[i + c]));
            }
        }
    }
    // The two counts keep the test from passing on nothing: of the 12288 pixels, enough must fall
    // inside the source to be compared and some must fall outside to be white.
    EXPECT_GT(compared, 9000);
    EXPECT_GT(white, 100);
    EXPECT_LE(worst, 1);
}

TEST(Resampling, WholePixelsKeepTheirColoursAndTheRestIsWhite) {
    Raster raster(40, 30);
    for (std::int32_t row = 0; row < 30; ++row) {
        for (std::int32_t column = 0; column < 40; ++column) {
            // Red gives away the column and green the row, without wrapping: they reach 39 * 6 =
            // 234 and 29 * 8 = 232. Blue mixes both, so a swapped or misplaced pixel shows.
            raster.Set(column, row, {column * 6, row * 8, (column * row) % 256});
        }
    }
    const PictureSource source = raster.Source();
    // Shifted by 5 columns to the left and 3 rows up: the new picture's pixel (c, r) shows the
    // old one's (c - 5, r - 3).
    const RgbPicture shifted = Resampled(source, Homography::Shift(-5, -3), 40, 30);
    // The default mapping is the identity. One channel is expected to carry the red value, column
    // * 6, not a weighted grey.
    const RgbPicture grey = Resampled(source, Homography(), 40, 30, 1);
    for (std::int32_t row = 0; row < 30; ++row) {
        for (std::int32_t column = 0; column < 40; ++column) {
            const std::uint8_t* p =
                shifted.rgb.data() + 3 * (std::size_t(row) * 40 + std::size_t(column));
            if (column < 5 || row < 3) {
                EXPECT_EQ(p[0] & p[1] & p[2], 255) << column << ", " << row;
            } else {
                // For example, new pixel (12, 9) comes from (7, 6) and must be 42, 48, 42.
                EXPECT_EQ(p[0], (column - 5) * 6) << column << ", " << row;
                EXPECT_EQ(p[1], (row - 3) * 8) << column << ", " << row;
                EXPECT_EQ(p[2], ((column - 5) * (row - 3)) % 256) << column << ", " << row;
            }
            EXPECT_EQ(grey.rgb[std::size_t(row) * 40 + std::size_t(column)], column * 6)
                << column << ", " << row;
        }
    }
}

TEST(Resampling, ReadsEachPartOfThePictureAboutOnce) {
    Raster raster(1500, 1000);
    const PictureSource source = raster.Source();
    const double t = M_PI / 180;
    // A turn of one degree makes a new row climb about 26 source rows over its 1500 columns, so
    // fetching whole source rows anew for each new row would read the picture many times over.
    const Homography turn = Homography::Similarity(
        {FramePoint{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
        {FramePoint{0, 0},
         {1000 * std::cos(t), 1000 * std::sin(t)},
         {1000 * (std::cos(t) - std::sin(t)), 1000 * (std::sin(t) + std::cos(t))},
         {-1000 * std::sin(t), 1000 * std::cos(t)}});
    Resampled(source, turn, 1500, 1000);
    // The limit is 2250000 pixels, one and a half times the picture, which leaves room for overlap
    // between neighbouring reads.
    EXPECT_LT(raster.pixelsRead, 1500 * 1000 * 3 / 2);
}

} // namespace
} // namespace zelmora
