/*
 * Feeds BMP files built in memory to the decoder and compares sizes, pixels and refusal messages.
 * ReadHeader comes first and makes the size known; Decode then yields the image, or a null image
 * with the reason in Failure. The shared case table covers whole files, while the other tests use
 * headers that announce huge pictures.
 */
#include "platform/BmpDecoder.h"

#include "support/BmpCases.h"
#include "support/BmpWriter.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using MemoryFile = std::unique_ptr<std::FILE, FileCloser>;

// The stream reads straight from the string's own buffer, so the string must outlive it and must
// not be resized meanwhile. Taking a non-const reference also rules out temporaries.
MemoryFile Open(std::string& bytes) {
    return MemoryFile(fmemopen(bytes.data(), bytes.size(), "rb"));
}

TEST(BmpDecoder, DecodesEachHandMadeFilePixelForPixelOrRefusesItWithItsReason) {
    for (const BmpCase& c : BmpCases()) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.file;
        // Declared after bytes and before the decoder, so destruction runs the other way: the
        // decoder goes first, then the stream, then the buffer.
        const MemoryFile file = Open(bytes);
        BmpDecoder decoder(file.get());
        // Decode is reached only after a good header; a refused header leaves a null image, so
        // both kinds of refusal are checked alike below.
        const QImage image = decoder.ReadHeader() ? decoder.Decode() : QImage();
        const std::string failure = decoder.Failure().toStdString();
        if (!c.reason.empty()) {
            EXPECT_EQ(failure, c.reason);
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_EQ(failure, "");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), c.format);
        // The size must match before the loops, since x and y index the expected rows.
        ASSERT_EQ(image.height(), int(c.rows.size()));
        ASSERT_EQ(image.width(), int(c.rows.front().size()));
        if (c.format == QImage::Format_Indexed8) {
            EXPECT_EQ(image.colorTable(), QList<QRgb>(c.palette.begin(), c.palette.end()));
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb expected = c.rows[std::size_t(y)][std::size_t(x)];
                EXPECT_EQ(image.pixel(x, y), expected)
                    << "pixel (" << x << ", " << y << ") is " << std::hex << image.pixel(x, y)
                    << ", expected " << expected;
            }
        }
    }
}

// The caller applies its size limits between ReadHeader and Decode, so the header alone must give
// the true size, before any pixel data is looked at.
TEST(BmpDecoder, TellsTheSizeFromTheHeaderAlone) {
    struct Case {
        const char* name;
        BmpParts parts;
        qint64 width;
        qint64 height;
    };
    // A negative height marks a top-down picture and its magnitude is the height. The lowest
    // 32-bit value gives 2147483648, which needs a 64-bit result. The 12-byte header stores 16-bit
    // sizes, where 65535 read as signed would be -1.
    const Case cases[] = {
        {"top-down", Bmp(60000, -60000, 24), 60000, 60000},
        {"lowest height", Bmp(1, std::numeric_limits<std::int32_t>::min(), 24), 1, qint64(1) << 31},
        {"core header, unsigned sizes", Bmp(65535, 65535, 24).Header(12), 65535, 65535},
        {"RLE without data", Bmp(16385, 16385, 8).Compression(1).Palette({0xFF000000}), 16385,
         16385},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = BmpFile(c.parts);
        const MemoryFile file = Open(bytes);
        BmpDecoder decoder(file.get());
        ASSERT_TRUE(decoder.ReadHeader()) << decoder.Failure().toStdString();
        EXPECT_EQ(decoder.Width(), c.width);
        EXPECT_EQ(decoder.Height(), c.height);
    }
}

// A caller that skips its size rule must still get a refusal, not an overflowing length.
TEST(BmpDecoder, RefusesAPictureNoImageCanHold) {
    // At 4 bytes a pixel a row takes about 8.6e9 bytes, and 2^31 rows make about 1.8e19, above the
    // signed 64-bit maximum of about 9.2e18.
    std::string bytes = BmpFile(Bmp(std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min(), 32));
    const MemoryFile file = Open(bytes);
    BmpDecoder decoder(file.get());
    // The header itself is accepted; the refusal has to come from Decode.
    ASSERT_TRUE(decoder.ReadHeader());
    EXPECT_TRUE(decoder.Decode().isNull());
    EXPECT_EQ(decoder.Failure().toStdString(), "nincs elég memória a kép tárolásához");
}

} // namespace
