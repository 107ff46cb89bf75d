// A colour JPEG is held as its Y, Cb and Cr planes and its RGB made only when a region is read.
// Every pixel read must be the one libjpeg's own RGB decode of the same file gives: each sampling,
// sizes odd and tiny (where libjpeg's filters change), baseline and progressive, the whole picture
// and regions anywhere in it.
#include "platform/TPicture.h"
#include "support/LibjpegRgb.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Sampling factors (across, down) of Y, Cb and Cr.
struct Sampling {
    const char* name;
    int factors[3][2];
};

// A plane's size follows its factor divided by the largest one. With Y at 2 x 2 and chroma at 1 x
// 1, chroma has half the columns and half the rows.
constexpr Sampling k420{"4:2:0", {{2, 2}, {1, 1}, {1, 1}}};
constexpr Sampling k422{"4:2:2", {{2, 1}, {1, 1}, {1, 1}}};
constexpr Sampling k440{"4:4:0", {{1, 2}, {1, 1}, {1, 1}}};
constexpr Sampling k444{"4:4:4", {{1, 1}, {1, 1}, {1, 1}}};
constexpr Sampling k411{"4:1:1", {{4, 1}, {1, 1}, {1, 1}}};
constexpr Sampling kThird{"Y 3x1", {{3, 1}, {1, 1}, {1, 1}}};
// The two chroma planes differ in size here: Cb is halved both ways, Cr only in its rows.
constexpr Sampling kMixed{"Cb 4:2:0, Cr 4:4:0", {{2, 2}, {1, 1}, {2, 1}}};

struct Case {
    const Sampling* sampling;
    int width;
    int height;
    bool progressive;
    bool planes; // held as planes: smaller than RGB888 even with the planes' block padding
};

// 4:4:4 is never expected as planes, because three planes of full size save nothing over RGB.
const Case kCases[] = {
    {&k420, 1, 1, false, false},    {&k420, 3, 3, false, false}, // chroma 2 wide: repeated
    {&k420, 4, 7, false, false},    {&k420, 5, 3, false, false}, // 3 wide: filtered
    {&k420, 17, 9, false, true},    {&k420, 101, 67, false, true},  {&k420, 101, 67, true, true},
    {&k420, 64, 48, false, true},   {&k422, 3, 2, false, false},    {&k422, 37, 23, false, true},
    {&k422, 37, 23, true, true},    {&k440, 1, 7, false, false},    {&k440, 37, 23, false, true},
    {&k440, 38, 25, true, true},    {&k444, 37, 23, false, false},  {&k411, 37, 23, false, true},
    {&kThird, 37, 23, false, true}, {&kMixed, 37, 23, false, true}, {&k420, 517, 389, true, true},
};

// Smooth gradients under noise, so that every chroma sample differs from its neighbours.
std::vector<JSAMPLE> Pattern(int width, int height) {
    std::vector<JSAMPLE> rgb(std::size_t(width) * std::size_t(height) * 3);
    // The generator only shifts and xors, so it needs a start other than zero or it would stay at
    // zero. The fixed start gives the same picture on every run.
    std::uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            JSAMPLE* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            // std::max keeps a picture one pixel wide from dividing by zero. At width 37, column
            // 18 gives 18 * 255 / 36 = 127, plus noise of 0 to 63; sums above 255 wrap around.
            p[0] = JSAMPLE((x * 255 / std::max(width - 1, 1) + int(noise % 64)) % 256);
            p[1] = JSAMPLE((y * 255 / std::max(height - 1, 1) + int(noise >> 26)) % 256);
            p[2] = JSAMPLE(((x + 2 * y) * 7 + int((noise >> 8) % 32)) % 256);
        }
    }
    return rgb;
}

// Writes the test picture with the sampling of the case. The order of the libjpeg calls matters:
// the error handler is set before the compressor is created, and the size and colour space before
// the defaults that depend on them.
void WriteJpeg(const std::string& path, const Case& c) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(c.width);
    info.image_height = JDIMENSION(c.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    // Has to follow jpeg_set_defaults, which fills in sampling factors of its own and would
    // overwrite these.
    for (int i = 0; i < 3; ++i) {
        info.comp_info[i].h_samp_factor = c.sampling->factors[i][0];
        info.comp_info[i].v_samp_factor = c.sampling->factors[i][1];
    }
    if (c.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> rgb = Pattern(c.width, c.height);
    // jpeg_write_scanlines moves next_scanline forward, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[std::size_t(info.next_scanline) * std::size_t(c.width) * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out what libjpeg still buffers, so it has to come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Counts the pixels of the region that differ from libjpeg's, reporting the first.
int Mismatches(const TPicture& picture, const QRect& region, const LibjpegRgbPicture& expected) {
    const QImage got = picture.ReadRgb(region);
    int wrong = 0;
    for (int y = 0; y < region.height(); ++y) {
        for (int x = 0; x < region.width(); ++x) {
            // The expected bytes are the whole picture in rows without padding, while the image
            // read starts at the region's own corner. For a region at (10, 2) in a picture 37
            // wide, the first pixel is at (2 * 37 + 10) * 3 = 252.
            const std::size_t at = (std::size_t(region.y() + y) * std::size_t(picture.Width()) +
                                    std::size_t(region.x() + x)) *
                                   3;
            const std::uint8_t* rgb = expected.rgb.get() + at;
            const QRgb want = qRgb(rgb[0], rgb[1], rgb[2]);
            // The count goes up for each differing pixel, but only the first is reported, so one
            // bad region does not flood the output.
            if (got.pixel(x, y) != want && wrong++ == 0) {
                ADD_FAILURE() << "first differing pixel (" << region.x() + x << ", "
                              << region.y() + y << ") of region (" << region.x() << ", "
                              << region.y() << ", " << region.width() << " x " << region.height()
                              << "): " << std::hex << got.pixel(x, y) << ", libjpeg " << want;
            }
        }
    }
    return wrong;
}

TEST(YCbCrPlanes, EveryPixelIsTheOneLibjpegDecodes) {
    QTemporaryDir dir;
    // The fixed seed repeats the same regions on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.sampling->name << " " << c.width << " x " << c.height
                                        << (c.progressive ? " progressive" : ""));
        // Each case overwrites the same file.
        const std::string path = dir.filePath(QStringLiteral("case.jpg")).toStdString();
        WriteJpeg(path, c);
        TPicture picture;
        picture.LoadFromFile(QString::fromStdString(path));
        ASSERT_EQ(picture.Width(), c.width);
        ASSERT_EQ(picture.Height(), c.height);
        // Three bytes a pixel without row padding is the least RGB888 can take, so holding less
        // shows that the picture was kept in another form.
        EXPECT_EQ(picture.HeldBytes() < 3 * qsizetype(c.width) * c.height, c.planes)
            << picture.HeldBytes() << " bytes held";

        const LibjpegRgbPicture expected = LibjpegRgb(path.c_str());
        ASSERT_EQ(expected.width, c.width);
        EXPECT_EQ(Mismatches(picture, QRect(0, 0, c.width, c.height), expected), 0);
        for (int i = 0; i < 40; ++i) {
            // The width is drawn from what is left to the right of x, and the height likewise
            // below y, so a region is never empty and never leaves the picture: at x = 30 of 37
            // columns, w is 1 to 7. Starts at odd columns and rows fall in the middle of a shared
            // chroma sample.
            const int x = int(random() % unsigned(c.width));
            const int y = int(random() % unsigned(c.height));
            const int w = 1 + int(random() % unsigned(c.width - x));
            const int h = 1 + int(random() % unsigned(c.height - y));
            ASSERT_EQ(Mismatches(picture, QRect(x, y, w, h), expected), 0);
        }
    }
}

} // namespace
