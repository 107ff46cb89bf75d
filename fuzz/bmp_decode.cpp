// The BMP decoder on any bytes, read from memory. Every input either fails with a reason and no
// picture, or decodes to a picture of the size its header gave, held as RGB888 or as Indexed8
// with every index inside its palette; nothing crashes, hangs or reads out of bounds. Decoding
// stops at the header for pictures over 2^22 pixels: the caller's size rule stands in front of
// the decoder, and small pictures keep the fuzzer fast.
#include "FuzzCheck.h"
#include "platform/BmpDecoder.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr qint64 kMaxSide = 32767;
constexpr qint64 kMaxPixels = qint64(1) << 22;

void CheckPicture(const QImage& image, qint64 width, qint64 height) {
    FuzzCheck(image.width() == width && image.height() == height,
              "the picture has the size its header gave", [&] {
                  return std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                         ", header " + std::to_string(width) + " x " + std::to_string(height);
              });
    FuzzCheck(image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_Indexed8,
              "the picture is RGB888 or Indexed8");
    if (image.format() != QImage::Format_Indexed8) {
        return;
    }
    const int colours = image.colorCount();
    FuzzCheck(colours >= 1 && colours <= 256, "a palette picture has 1 to 256 colours");
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            FuzzCheck(line[x] < colours, "every palette index has its colour", [&] {
                return "index " + std::to_string(line[x]) + " at (" + std::to_string(x) + ", " +
                       std::to_string(y) + ") of " + std::to_string(colours) + " colours";
            });
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0; // the picture loader refuses an empty file before any decoder sees it
    }
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    FuzzCheck(file != nullptr, "the input opens as a memory file");
    BmpDecoder decoder(file);
    if (!decoder.ReadHeader()) {
        FuzzCheck(!decoder.Failure().isEmpty(), "a refused header tells why");
    } else if (decoder.Width() > 0 && decoder.Height() > 0 && decoder.Width() <= kMaxSide &&
               decoder.Height() <= kMaxSide && decoder.Width() * decoder.Height() <= kMaxPixels) {
        const QImage image = decoder.Decode();
        FuzzCheck(image.isNull() != decoder.Failure().isEmpty(),
                  "a decode gives either a picture or a reason");
        if (!image.isNull()) {
            CheckPicture(image, decoder.Width(), decoder.Height());
        }
    }
    std::fclose(file);
    return 0;
}
