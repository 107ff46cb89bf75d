/*
 * Builds one table that pairs the bytes of BMP files with the picture or the refusal they must
 * give. Small index and colour pictures serve twice: the row packers turn them into pixel data,
 * and the case builders turn them into the expected result. Cases with unusual channel layouts and
 * run-length streams have their expected pixels written out by hand instead. Sound files come
 * first in the table, then the refused ones, many of them cut from a sound file. The table is made
 * on the first call and shared from then on.
 */
#include "support/BmpCases.h"

#include "support/BmpWriter.h"

#include <initializer_list>

namespace {

// The number 3 depends on the header: after an info header it means bit fields, while with the
// 64-byte OS/2 header it must be reported as Huffman coding. The os2-huffman case therefore passes
// a bare 3 instead of kBitFields.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4,
                        kAlphaBitFields = 6;

using IndexPicture = std::vector<std::vector<int>>;
using ColourPicture = std::vector<std::vector<QRgb>>;

// Channels of 0 and 255 come out exactly at every channel width, since a full field such as 31 of
// 31 scales to 255. That lets these colours be expected from 16-bit and 10-bit fields as well as
// from 24-bit pixels.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Colour 0 is none of the others, so that a pixel left at index 0 shows.
const std::vector<QRgb> kFour = {qRgb(10, 20, 30), kRed, qRgb(0, 160, 0), kBlue};
// Neither entry is black or white, so a 1-bit picture decoded without its palette cannot match.
const std::vector<QRgb> kTwo = {qRgb(0, 0, 128), qRgb(255, 200, 0)};
// Odd widths, so that every depth has row padding; the 9-pixel rows cross a byte at 1 bit.
const IndexPicture kIndexes = {{0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, {3, 3, 0, 1, 2}};
// At 1 bit the top row packs to B2 80: eight pixels in the first byte and the ninth in the high
// bit of the second. Two zero bytes then fill the row to 4.
const IndexPicture kBinary = {{1, 0, 1, 1, 0, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 1, 0, 1, 0}};
// Three pixels take 9 bytes and are padded to 12, so the two rows make 24 bytes of pixel data. The
// last pixel has three different channels, which shows up any mix-up in their order.
const ColourPicture kColours = {{kRed, kGreen, kBlue}, {kWhite, kBlack, qRgb(1, 2, 3)}};

// Takes ints so that values above 127 can be listed without a narrowing error. Zero bytes are
// kept, whereas a string built from a plain literal would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int v : values) {
        bytes += static_cast<char>(v);
    }
    return bytes;
}

// The expected rows are the indexes looked up in the palette, top row first, whatever order the
// parts store them in. With kFour, the row 0, 1, 2, 3, 0 becomes (10, 20, 30), red, (0, 160, 0),
// blue, (10, 20, 30). The lookup is unchecked, so each index must be below the palette's size.
BmpCase Indexed(const char* name, const BmpParts& parts, const IndexPicture& indexes,
                const std::vector<QRgb>& palette) {
    ColourPicture rows;
    for (const auto& row : indexes) {
        rows.emplace_back();
        for (const int i : row) {
            rows.back().push_back(palette[std::size_t(i)]);
        }
    }
    return {name, BmpFile(parts), QImage::Format_Indexed8, rows, palette, {}};
}

// The expected rows are independent of the pixel data in parts, so a change to one must be carried
// over to the other by hand. Palette and reason stay empty.
BmpCase Rgb(const char* name, const BmpParts& parts, const ColourPicture& rows) {
    return {name, BmpFile(parts), QImage::Format_RGB888, rows, {}, {}};
}

// Takes finished bytes rather than BmpParts, because many of these files are cut with substr after
// they are built. The invalid format and the empty rows go with a file that yields no picture.
BmpCase Refused(const char* name, const std::string& file, const char* reason) {
    return {name, file, QImage::Format_Invalid, {}, {}, reason};
}

// A 200 x 150 RLE8 picture of absolute runs, one row after the other.
std::string LongRleStream() {
    // Each row is 64 + 64 + 72 = 200 pixels. The run lengths are even, so no run needs a padding
    // byte, and a row takes 66 + 66 + 74 + 2 = 208 bytes. The index pattern repeats every 4 pixels
    // and 64 is a multiple of 4, so it continues unbroken from run to run and stays within the
    // four colours of kFour.
    std::string stream;
    for (int y = 0; y < 150; ++y) {
        for (const int length : {64, 64, 72}) {
            stream += Bytes({0, length});
            for (int i = 0; i < length; ++i) {
                stream += static_cast<char>((y + i) % 4);
            }
        }
        // The pair 0, 0 ends a row; the pair 0, 1 after the loop ends the picture.
        stream += Bytes({0, 0});
    }
    return stream + Bytes({0, 1});
}

// The locals are pieces that several cases share. Many refusal texts contain numbers taken from
// their file, such as its size, an index or a mask, so changing a size, a cut or a palette here
// means working out those texts again.
std::vector<BmpCase> MakeCases() {
    const std::string colours24 = RgbRows(kColours);
    // Kept as parts because one case decodes it and another cuts it. Green has 6 bits: 0x0400
    // holds 32 of 63, which gives 130, and 0x0020 holds 1, which gives 4. Red 0x0800 holds 1 of
    // 31, which gives 8. The masks lie at bytes 54 to 65, so the cut at 62 leaves two of the
    // three.
    const BmpParts rgb565 =
        Bmp(3, 2, 16)
            .Compression(kBitFields)
            .Masks({0xF800, 0x07E0, 0x001F})
            .Pixels(WordRows({{0xFFFF, 0x0400, 0x0800}, {0x001F, 0x0020, 0xF800}}, 2));
    // The file is 14 + 40 + 24 = 78 bytes. A cut at 16 or 40 ends inside the info header, and a
    // cut at 70 loses the last 8 bytes of the top row, which is stored last.
    const std::string rgb24 = BmpFile(Bmp(3, 2, 24).Pixels(colours24));
    // The stream goes in as it stands, so callers write the bottom row first and add padding
    // themselves. In the rle8 case, 2 2 sets two pixels, 0 2 3 1 moves 3 right and 1 up to column
    // 5, and 1 3 sets the last pixel of that row. The later 8 2 is clipped to the 6 columns.
    const auto rle8 = [](int width, int height, const std::string& stream) {
        return Bmp(width, height, 8).Compression(kRle8).Palette(kFour).Pixels(stream);
    };
    // Counts are pixels, not bytes: 5 0x12 gives 1, 2, 1, 2, 1. The absolute run 0 5 0x31 0x23
    // 0x10 gives 3, 1, 2, 3, 1, leaves the last half byte unused and needs one more byte to reach
    // an even length.
    const auto rle4 = [](int width, int height, const std::string& stream) {
        return Bmp(width, height, 4).Compression(kRle4).Palette(kFour).Pixels(stream);
    };
    // One pixel, padded to 4 bytes, so that only the masks can be at fault; they are given as red,
    // green, blue. Each set should break one rule only: 0xF801 has a gap, and blue is 0x001E there
    // because 0x001F would also overlap it in bit 0.
    const auto masks16 = [](std::vector<std::uint32_t> masks) {
        return BmpFile(Bmp(1, 1, 16)
                           .Compression(kBitFields)
                           .Masks(std::move(masks))
                           .Pixels(Bytes({0, 0, 0, 0})));
    };
    // Red, green, blue, alpha. In the v5 case 0x80FF0000 has alpha 128, so red stays 255 while
    // green and blue become 255 - 128 = 127.
    const std::vector<std::uint32_t> argb = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // The file has 70 bytes before the stream and 31202 in it. A third is 10424 bytes, which ends
    // inside an absolute run of the 50th stored row, far from either end of the picture.
    const std::string longRle = BmpFile(rle8(200, 150, LongRleStream()));

    // Worked values for the wider fields: in the 5-5-5 case 0x0010 is blue 16 of 31, which gives
    // 132. In the 10-bit case 0x3FF80001 is red 1023, green 512 and blue 1, which gives 255, 128
    // and 0. The short 8-bit palette is found from the offsets: (70 - 54) / 4 = 4 entries. The
    // palette-cut file ends at byte 60, after one and a half entries.
    return {
        // OS/2 1.x core headers: 16-bit sizes, 3-byte palette entries.
        Indexed("core-1bit", Bmp(9, 2, 1).Header(12).Palette(kTwo).Pixels(IndexRows(kBinary, 1)),
                kBinary, kTwo),
        Indexed("core-4bit", Bmp(5, 3, 4).Header(12).Palette(kFour).Pixels(IndexRows(kIndexes, 4)),
                kIndexes, kFour),
        Rgb("core-24bit", Bmp(3, 2, 24).Header(12).Pixels(colours24), kColours),
        // OS/2 2.x headers, the short one and the full one.
        Rgb("os2-short-24bit", Bmp(3, 2, 24).Header(16).Pixels(colours24), kColours),
        Indexed("os2-8bit",
                Bmp(5, 3, 8).Header(64).ColorsUsed(4).Palette(kFour).Pixels(IndexRows(kIndexes, 8)),
                kIndexes, kFour),
        // Info headers: every palette depth, bottom-up and top-down.
        Indexed("info-1bit", Bmp(9, 2, 1).Palette(kTwo).Pixels(IndexRows(kBinary, 1)), kBinary,
                kTwo),
        Indexed("info-2bit", Bmp(5, 3, 2).Palette(kFour).Pixels(IndexRows(kIndexes, 2)), kIndexes,
                kFour),
        Indexed("info-4bit-4-colours-used",
                Bmp(5, 3, 4).ColorsUsed(4).Palette(kFour).Pixels(IndexRows(kIndexes, 4)), kIndexes,
                kFour),
        // No colour count given: the palette ends where the pixel data begins.
        Indexed("info-8bit-short-palette",
                Bmp(5, 3, 8).Palette(kFour).Pixels(IndexRows(kIndexes, 8)), kIndexes, kFour),
        Indexed("info-8bit-top-down",
                Bmp(5, -3, 8).Palette(kFour).Pixels(IndexRows(kIndexes, 8, true)), kIndexes, kFour),
        Rgb("info-24bit", Bmp(3, 2, 24).Pixels(colours24), kColours),
        Rgb("info-24bit-top-down", Bmp(3, -2, 24).Pixels(RgbRows(kColours, true)), kColours),
        // 16 bits: 5-5-5 by default (top bit unused), channels scaled to round(255 v / 31).
        Rgb("info-16bit-555",
            Bmp(3, 2, 16).Pixels(WordRows({{0x7FFF, 0x0000, 0x7C00}, {0x0010, 0x8001, 0x03E0}}, 2)),
            {{kWhite, kBlack, kRed}, {qRgb(0, 0, 132), qRgb(0, 0, 8), kGreen}}),
        Rgb("bitfields-16bit-565", rgb565,
            {{kWhite, qRgb(0, 130, 0), qRgb(8, 0, 0)}, {kBlue, qRgb(0, 4, 0), kRed}}),
        // Masks inside a 52-byte header, here with red in the low bits.
        Rgb("v2-header-16bit",
            Bmp(2, 1, 16)
                .Header(52)
                .Compression(kBitFields)
                .Masks({0x001F, 0x03E0, 0x7C00})
                .Pixels(WordRows({{0x001F, 0x7C00}}, 2)),
            {{kRed, kBlue}}),
        // 32 bits without masks: x-8-8-8, the top byte ignored.
        Rgb("info-32bit",
            Bmp(2, 2, 32).Pixels(WordRows({{0xAB112233, 0x00FFFFFF}, {0xFF000000, 0x12800000}}, 4)),
            {{qRgb(0x11, 0x22, 0x33), kWhite}, {kBlack, qRgb(128, 0, 0)}}),
        // 10-bit channels: round(255 v / 1023).
        Rgb("bitfields-32bit-10-bit-channels",
            Bmp(2, 1, 32)
                .Compression(kBitFields)
                .Masks({0x3FF00000, 0x000FFC00, 0x000003FF})
                .Pixels(WordRows({{0x3FF80001, 0x003FFDFF}}, 4)),
            {{qRgb(255, 128, 0), qRgb(1, 255, 127)}}),
        // An alpha mask whose values are all 0: an opaque picture.
        Rgb("v4-32bit-alpha-all-zero",
            Bmp(2, 1, 32)
                .Header(108)
                .Compression(kBitFields)
                .Masks(argb)
                .Pixels(WordRows({{0x00102030, 0x00000000}}, 4)),
            {{qRgb(16, 32, 48), kBlack}}),
        // A used alpha channel: laid over white, 255 - (255 - c) a / 255 rounded.
        Rgb("v5-32bit-alpha",
            Bmp(5, 1, 32)
                .Header(124)
                .Compression(kBitFields)
                .Masks(argb)
                .Pixels(
                    WordRows({{0xFF0AC81E, 0x80FF0000, 0x40000000, 0x80010101, 0x00123456}}, 4)),
            {{qRgb(10, 200, 30), qRgb(255, 127, 127), qRgb(191, 191, 191), qRgb(128, 128, 128),
              kWhite}}),
        Rgb("v3-header-32bit-opaque-alpha",
            Bmp(2, 1, 32)
                .Header(56)
                .Compression(kBitFields)
                .Masks({0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000})
                .Pixels(WordRows({{0xFF0000FF, 0xFF3F2F1F}}, 4)),
            {{kRed, qRgb(0x1F, 0x2F, 0x3F)}}),
        // Four masks after a plain info header; 4-bit channels and alpha.
        Rgb("alphabitfields-16bit-4444",
            Bmp(4, 1, 16)
                .Compression(kAlphaBitFields)
                .Masks({0x0F00, 0x00F0, 0x000F, 0xF000})
                .Pixels(WordRows({{0xFFFF, 0xF800, 0x8F00, 0x0000}}, 2)),
            {{kWhite, qRgb(136, 0, 0), qRgb(255, 119, 119), kWhite}}),
        // RLE8, bottom row first: a run and an odd absolute run with its padding byte; a run, a
        // jump over the rest of the row and most of the next, one pixel; a run past the right
        // edge. Skipped pixels keep colour 0.
        Indexed("rle8", rle8(6, 4, Bytes({3, 1, 0, 3, 2, 3, 0, 0, 0, 0, 2, 2,
                                          0, 2, 3, 1, 1, 3, 0, 0, 8, 2, 0, 1})),
                {{2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 3}, {2, 2, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 0}},
                kFour),
        Indexed("rle8-ends-early", rle8(3, 2, Bytes({2, 1, 0, 1})), {{0, 0, 0}, {1, 1, 0}}, kFour),
        // RLE4: a run of alternating indexes; an absolute run of 5 in 3 bytes and a padding byte;
        // a run of one index and a run of one pixel.
        Indexed(
            "rle4",
            rle4(5, 3,
                 Bytes({5, 0x12, 0, 0, 0, 5, 0x31, 0x23, 0x10, 0, 0, 0, 4, 0x33, 1, 0x10, 0, 1})),
            {{3, 3, 3, 3, 1}, {3, 1, 2, 3, 1}, {1, 2, 1, 2, 1}}, kFour),

        Refused("not-a-bmp", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'),
                "a fájl tartalma nem BMP kép"),
        Refused("file-header-only", rgb24.substr(0, 16), "a fájl csonka, a BMP fejléc hiányos"),
        Refused("info-header-cut", rgb24.substr(0, 40), "a fájl csonka, a BMP fejléc hiányos"),
        Refused("masks-cut", BmpFile(rgb565).substr(0, 62), "a fájl csonka, a BMP fejléc hiányos"),
        Refused("unknown-header-size", BmpFile(Bmp(1, 1, 24).Header(20)),
                "ismeretlen BMP fejléctípus (20 bájtos fejléc)"),
        Refused("3-bit", BmpFile(Bmp(1, 1, 3).Palette(kFour)),
                "nem támogatott színmélység (3 bit képpontonként)"),
        Refused("core-16bit", BmpFile(Bmp(1, 1, 16).Header(12)),
                "nem támogatott színmélység (16 bit képpontonként)"),
        Refused("jpeg-inside", BmpFile(Bmp(1, 1, 0).Compression(kJpeg)),
                "nem támogatott BMP tömörítés (BI_JPEG)"),
        Refused("os2-huffman", BmpFile(Bmp(1, 1, 1).Header(64).Compression(3)),
                "nem támogatott BMP tömörítés (OS/2 Huffman 1D)"),
        Refused("rle8-at-4-bits", BmpFile(Bmp(1, 1, 4).Compression(kRle8)),
                "hibás BMP fejléc: a(z) BI_RLE8 tömörítés nem illik a(z) 4 bites képhez"),
        Refused("bitfields-at-24-bits", BmpFile(Bmp(1, 1, 24).Compression(kBitFields)),
                "hibás BMP fejléc: a(z) BI_BITFIELDS tömörítés nem illik a(z) 24 bites képhez"),
        Refused("rle-top-down", BmpFile(rle8(2, -2, Bytes({0, 1}))),
                "hibás BMP fejléc: RLE-tömörítésű kép sorai nem lehetnek felülről lefelé tárolva"),
        Refused("mask-zero", masks16({0, 0x07E0, 0x001F}),
                "hibás színmaszk: a vörös csatorna maszkja 0"),
        Refused("masks-overlap", masks16({0xF800, 0x0FE0, 0x001F}),
                "hibás színmaszk: a vörös és a zöld csatorna maszkja átfedi egymást"),
        Refused("mask-with-a-gap", masks16({0xF801, 0x07E0, 0x001E}),
                "hibás színmaszk: a vörös csatorna maszkja (0xf801) nem összefüggő"),
        Refused("mask-past-16-bits", masks16({0x1F0000, 0x07E0, 0x001F}),
                "hibás színmaszk: a vörös csatorna maszkja (0x1f0000) túlnyúlik a 16 bites "
                "képponton"),
        Refused("data-inside-header", BmpFile(Bmp(3, 2, 24).Pixels(colours24).DataOffset(20)),
                "hibás BMP fejléc: a képadatok kezdete (20. bájt) a fejlécbe esik"),
        Refused("no-palette", BmpFile(Bmp(1, 1, 8).Pixels(Bytes({0, 0, 0, 0}))),
                "a kép színpalettája üres"),
        Refused("palette-cut", BmpFile(Bmp(1, 1, 8).Palette(kFour)).substr(0, 60),
                "a fájl csonka, a színpaletta hiányos"),
        Refused("index-past-palette-8bit",
                BmpFile(Bmp(2, 1, 8).Palette(kFour).Pixels(IndexRows({{0, 7}}, 8))),
                "a képadatok egy színindexe (7) túlmutat a(z) 4 színű palettán"),
        Refused("index-past-palette-4bit",
                BmpFile(Bmp(2, 1, 4).Palette({kRed, kGreen, kBlue}).Pixels(IndexRows({{2, 3}}, 4))),
                "a képadatok egy színindexe (3) túlmutat a(z) 3 színű palettán"),
        Refused("index-past-palette-rle8", BmpFile(rle8(2, 1, Bytes({2, 5, 0, 1}))),
                "a képadatok egy színindexe (5) túlmutat a(z) 4 színű palettán"),
        Refused("index-past-palette-rle4", BmpFile(rle4(3, 1, Bytes({0, 3, 0x12, 0x90, 0, 1}))),
                "a képadatok egy színindexe (9) túlmutat a(z) 4 színű palettán"),
        Refused("rows-cut", rgb24.substr(0, 70),
                "a fájl csonka: 78 bájtosnak kellene lennie, de csak 70 bájtos"),
        Refused("rle-without-end", BmpFile(rle8(2, 1, Bytes({2, 1, 0, 0}))),
                "a fájl csonka, a képadatok idő előtt véget érnek"),
        Refused("rle-cut-in-absolute-run", BmpFile(rle8(4, 1, Bytes({0, 4, 1, 2}))),
                "a fájl csonka, a képadatok idő előtt véget érnek"),
        Refused("rle-cut-in-jump", BmpFile(rle4(4, 2, Bytes({0, 2, 1}))),
                "a fájl csonka, a képadatok idő előtt véget érnek"),
        Refused("rle-cut-to-a-third", longRle.substr(0, longRle.size() / 3),
                "a fájl csonka, a képadatok idő előtt véget érnek"),
    };
}

} // namespace

// The reference stays valid until the program ends. The first call must come after this file's
// constants are initialised, so not from another file's static initialiser, where kFour and the
// pictures could still be empty.
const std::vector<BmpCase>& BmpCases() {
    static const std::vector<BmpCase> cases = MakeCases();
    return cases;
}
