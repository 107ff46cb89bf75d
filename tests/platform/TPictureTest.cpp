#include "platform/TPicture.h"

#include "core/Exception.h"
#include "support/BmpWriter.h"
#include "support/FileBytes.h"
#include "support/PngBytes.h"
#include "support/ScanBombJpeg.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

QString Fixture(const QString& name) {
    return QStringLiteral(ZELMORA_FIXTURES "/") + name;
}

struct Pixel {
    int x;
    int y;
    QRgb colour;
};

// The fixtures' 48 x 32 chart: the centres of its six 16 x 16 cells, and in the lossless files a
// black pixel at (1, 30) that pins row and column order.
const std::vector<Pixel> kCells = {
    {8, 8, qRgb(255, 0, 0)},    {24, 8, qRgb(0, 160, 0)},      {40, 8, qRgb(0, 0, 255)},
    {8, 24, qRgb(255, 255, 0)}, {24, 24, qRgb(255, 255, 255)}, {40, 24, qRgb(64, 64, 64)},
};
const std::vector<Pixel> kChart = [] {
    std::vector<Pixel> pixels = kCells;
    pixels.push_back({1, 30, qRgb(0, 0, 0)});
    pixels.push_back({2, 30, qRgb(255, 255, 0)});
    return pixels;
}();
const std::vector<Pixel> kGreyCells = {
    {8, 8, qRgb(30, 30, 30)},     {24, 8, qRgb(90, 90, 90)},     {40, 8, qRgb(150, 150, 150)},
    {8, 24, qRgb(210, 210, 210)}, {24, 24, qRgb(255, 255, 255)}, {40, 24, qRgb(0, 0, 0)},
};
// palette1.bmp: navy and gold cells in a checkerboard, the pixel at (1, 30) navy.
const std::vector<Pixel> kTwoColours = {
    {8, 8, qRgb(0, 0, 128)},    {24, 8, qRgb(255, 200, 0)}, {40, 8, qRgb(0, 0, 128)},
    {8, 24, qRgb(255, 200, 0)}, {1, 30, qRgb(0, 0, 128)},   {2, 30, qRgb(255, 200, 0)},
};

struct GoodCase {
    const char* file;
    const std::vector<Pixel>* pixels;
    int tolerance;  // per channel; JPEG rounding and chroma subsampling
    qsizetype held; // bytes the 48 x 32 pixels take in the form they are kept in
};

// Rows of whole 32-bit words: a palette (of two colours too) or grey 48 bytes a row, RGB888 144; a
// 4:2:0 JPEG its Y plane and two chroma planes of 24 x 16.
constexpr qsizetype kByteBytes = 48 * 32;
constexpr qsizetype kRgbBytes = 144 * 32;
constexpr qsizetype kPlaneBytes = 48 * 32 + 2 * 24 * 16;

const GoodCase kGood[] = {
    {"chart.bmp", &kChart, 0, kRgbBytes},
    {"top-down.bmp", &kChart, 0, kRgbBytes},
    {"palette1.bmp", &kTwoColours, 0, kByteBytes},
    {"palette4.bmp", &kChart, 0, kByteBytes},
    {"palette8.bmp", &kChart, 0, kByteBytes},
    {"rle4.bmp", &kChart, 0, kByteBytes},
    {"rle8.bmp", &kChart, 0, kByteBytes},
    {"chart.png", &kChart, 0, kRgbBytes},
    {"chart.gif", &kChart, 0, kRgbBytes}, // Qt decodes GIF into 32-bit pixels
    {"chart.jpg", &kCells, 6, kPlaneBytes},
    {"progressive.jpg", &kCells, 6, kRgbBytes}, // 4:4:4
    {"grey.jpg", &kGreyCells, 6, kByteBytes},
    {"cmyk.jpg", &kCells, 6, kRgbBytes},
    {"ycck.jpg", &kCells, 6, kRgbBytes},
    {"no-eoi.jpg", &kCells, 6, kPlaneBytes},
};

QRgb PixelAt(const TPicture& picture, int x, int y) {
    return picture.ReadRgb(QRect(x, y, 1, 1)).pixel(0, 0);
}

void ExpectPixels(const TPicture& picture, const std::vector<Pixel>& pixels, int tolerance) {
    for (const Pixel& p : pixels) {
        const QRgb got = PixelAt(picture, p.x, p.y);
        SCOPED_TRACE(testing::Message() << "pixel (" << p.x << ", " << p.y << ") = " << std::hex
                                        << got << ", expected " << p.colour);
        EXPECT_LE(std::abs(qRed(got) - qRed(p.colour)), tolerance);
        EXPECT_LE(std::abs(qGreen(got) - qGreen(p.colour)), tolerance);
        EXPECT_LE(std::abs(qBlue(got) - qBlue(p.colour)), tolerance);
    }
}

TEST(TPicture, LoadsEveryKindOfGoodPicture) {
    for (const GoodCase& c : kGood) {
        SCOPED_TRACE(c.file);
        TPicture picture;
        ASSERT_NO_THROW(picture.LoadFromFile(Fixture(QString::fromLatin1(c.file))));
        EXPECT_FALSE(picture.Empty());
        EXPECT_EQ(picture.Width(), 48);
        EXPECT_EQ(picture.Height(), 32);
        EXPECT_EQ(picture.HeldBytes(), c.held);
        ExpectPixels(picture, *c.pixels, c.tolerance);
    }
}

// What the view showed when it drew the decoded image over its white background.
QImage OnWhite(const QImage& image) {
    QImage shown(image.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, image);
    return shown;
}

TEST(TPicture, TranslucentPicturesShowAsTheyDidOverTheWhiteView) {
    QImage translucent(5, 3, QImage::Format_ARGB32);
    QImage paletted(5, 3, QImage::Format_Indexed8);
    paletted.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 100), qRgba(0, 0, 0, 0)});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            translucent.setPixel(x, y, qRgba(40 * x, 200, 60 * y, 50 * x + 20));
            paletted.setPixel(x, y, uint((x + y) % 3));
        }
    }
    QTemporaryDir dir;
    for (const QImage& image : {translucent, paletted}) {
        const QString path = dir.filePath(QStringLiteral("translucent.png"));
        ASSERT_TRUE(image.save(path));
        TPicture picture;
        picture.LoadFromFile(path);
        const QImage expected = OnWhite(image);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(PixelAt(picture, x, y), expected.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

// A pasted picture is kept in the same compact form a loaded one would be, whether another program
// offered it encoded or this process put it there decoded; with no picture on the clipboard the
// picture stays as it was.
TEST(TPicture, PastedPicturesAreKeptLikeLoadedOnes) {
    QImage colour(30, 20, QImage::Format_RGB32);
    colour.fill(qRgb(10, 20, 30));
    QImage twoColours(30, 20, QImage::Format_Mono);
    twoColours.setColorTable({qRgb(0, 0, 128), qRgb(255, 200, 0)});
    twoColours.fill(1);
    const QByteArray png = PngBytes(twoColours.convertToFormat(QImage::Format_Indexed8));
    const struct {
        const char* what;
        QImage decoded;
        QByteArray encoded;
        qsizetype held;
        QRgb pixel;
    } cases[] = {
        {"decoded colour", colour, {}, 92 * 20, qRgb(10, 20, 30)}, // RGB888 rows of 92 bytes
        {"decoded two colours", twoColours, {}, 4 * 20, qRgb(255, 200, 0)},
        {"encoded palette", {}, png, 32 * 20, qRgb(255, 200, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* data = new QMimeData;
        if (c.encoded.isEmpty()) {
            data->setImageData(c.decoded);
        } else {
            data->setData(QStringLiteral("image/png"), c.encoded);
        }
        QGuiApplication::clipboard()->setMimeData(data);
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromClipboard());
        EXPECT_EQ(picture.Width(), 30);
        EXPECT_EQ(picture.HeldBytes(), c.held);
        EXPECT_EQ(PixelAt(picture, 29, 19), c.pixel);

        QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
        EXPECT_FALSE(picture.LoadFromClipboard());
        EXPECT_EQ(PixelAt(picture, 29, 19), c.pixel);
    }
    QGuiApplication::clipboard()->clear();
}

// A picture whose indexes run past its palette (another program's, offered decoded): those pixels
// show black, as Qt's conversions show them, and the palette is never read beyond its end.
TEST(TPicture, IndexesPastAShortPaletteShowBlack) {
    QImage paletted(4, 1, QImage::Format_Indexed8);
    paletted.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    const uchar indexes[] = {0, 1, 2, 200};
    std::copy(std::begin(indexes), std::end(indexes), paletted.scanLine(0));
    auto* data = new QMimeData;
    data->setImageData(paletted);
    QGuiApplication::clipboard()->setMimeData(data);
    TPicture picture;
    ASSERT_TRUE(picture.LoadFromClipboard());
    const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PixelAt(picture, x, 0), expected[x]) << x;
    }
    QGuiApplication::clipboard()->clear();
}

// A 2 x 1 white picture of 16-bit 5-6-5 pixels (BI_BITFIELDS): white only when the channels are
// scaled to 255, not merely shifted.
QByteArray White565Bmp() {
    return QByteArray::fromStdString(BmpFile(Bmp(2, 1, 16)
                                                 .Compression(3)
                                                 .Masks({0xF800, 0x07E0, 0x001F})
                                                 .Pixels(WordRows({{0xFFFF, 0xFFFF}}, 2))));
}

// A BMP or JPEG file another program offers is read by our own decoder, exactly as the same file
// would be: the same pixels, and damage refused for the same reason (a truncated RLE picture never
// shows whatever memory held before, a JPEG of a thousand scans never keeps the decoder busy).
TEST(TPicture, APastedFileIsReadAsTheSameFileIs) {
    QTemporaryDir dir;
    const QString white = dir.filePath(QStringLiteral("white.bmp"));
    WriteAll(white, White565Bmp());
    const QString scans = dir.filePath(QStringLiteral("many-scans.jpg"));
    WriteAll(scans, QByteArray::fromStdString(ScanBombJpeg(64, 64, 10)));
    const struct {
        QString path;
        const char* type;
    } files[] = {
        {white, "image/bmp"},
        {Fixture(QStringLiteral("truncated-rle8.bmp")), "image/bmp"},
        {Fixture(QStringLiteral("palette4.bmp")), "image/bmp"},
        {Fixture(QStringLiteral("chart.jpg")), "image/jpeg"},
        {Fixture(QStringLiteral("grey.jpg")), "image/jpeg"},
        {Fixture(QStringLiteral("cmyk.jpg")), "image/jpeg"},
        {Fixture(QStringLiteral("truncated.jpg")), "image/jpeg"},
        {Fixture(QStringLiteral("truncated-progressive.jpg")), "image/jpeg"},
        {Fixture(QStringLiteral("text.jpg")), "image/jpeg"},
        {scans, "image/jpeg"},
    };
    for (const auto& [path, type] : files) {
        SCOPED_TRACE(path.toStdString());
        TPicture loaded;
        std::string fileRefusal;
        try {
            loaded.LoadFromFile(path);
        } catch (const zelmora::Exception& refusal) {
            fileRefusal = refusal.what();
        }
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(type), ReadAll(path));
        QGuiApplication::clipboard()->setMimeData(data);
        TPicture pasted;
        if (fileRefusal.empty()) {
            ASSERT_TRUE(pasted.LoadFromClipboard());
            const QRect all(0, 0, loaded.Width(), loaded.Height());
            EXPECT_EQ(pasted.ReadRgb(all), loaded.ReadRgb(all));
            EXPECT_EQ(pasted.HeldBytes(), loaded.HeldBytes());
        } else {
            const std::string file = "A(z) „" + path.toStdString() + "” kép";
            ASSERT_EQ(fileRefusal.rfind(file, 0), 0u);
            try {
                pasted.LoadFromClipboard();
                ADD_FAILURE() << "the damaged picture was pasted";
            } catch (const zelmora::Exception& refusal) {
                EXPECT_EQ(refusal.what(), "A vágólapon lévő kép" + fileRefusal.substr(file.size()));
            }
        }
    }
    TPicture white565;
    white565.LoadFromFile(white);
    EXPECT_EQ(PixelAt(white565, 1, 0), qRgb(255, 255, 255));
    QGuiApplication::clipboard()->clear();
}

TEST(TPicture, ExtensionIsMatchedWithoutRegardToCase) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("CHART.JPG"));
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("chart.jpg")), copy));
    TPicture picture;
    picture.LoadFromFile(copy);
    ExpectPixels(picture, kCells, 6);
}

struct BadCase {
    const char* file;   // a fixture, or with copyOf set the name of a copy in a temporary folder
    const char* copyOf; // fixture to copy, or null
    const char* reason; // part of the message after the file name
};

const BadCase kBad[] = {
    {"empty.jpg", nullptr, "a fájl üres"},
    {"text.jpg", nullptr, "a fájl nem JPEG kép"},
    {"truncated-header.jpg", nullptr, "a fájl csonka, a képadatok idő előtt véget érnek"},
    {"truncated.jpg", nullptr, "a fájl csonka, a képadatok idő előtt véget érnek"},
    {"truncated-progressive.jpg", nullptr, "a fájl csonka, a képadatok idő előtt véget érnek"},
    {"bad-huffman.jpg", nullptr, "hibás JPEG fájl (libjpeg: Bogus Huffman table definition)"},
    {"huge-header.jpg", nullptr, "a kép túl nagy (60000 × 60000 képpont)"},
    {"huge-pixels.jpg", nullptr, "a kép túl nagy (16385 × 16385 képpont)"},
    {"wide-header.jpg", nullptr, "a kép túl nagy (32768 × 16 képpont)"},
    {"truncated.bmp", nullptr, "a fájl csonka: 4662 bájtosnak kellene lennie, de csak 2358 bájtos"},
    {"truncated-rle8.bmp", nullptr, "a fájl csonka, a képadatok idő előtt véget érnek"},
    {"huge-header.bmp", nullptr, "a kép túl nagy (60000 × 60000 képpont)"},
    {"zero-size.bmp", nullptr, "érvénytelen képméret (0 × 0 képpont)"},
    {"bad-crc.png", nullptr, "hibás vagy sérült PNG képadat"},
    {"truncated.png", nullptr, "hibás vagy sérült PNG képadat"},
    {"png-inside.bmp", "chart.png", "a fájl tartalma nem BMP kép"},
    {"bmp-inside.jpg", "chart.bmp", "a fájl nem JPEG kép"},
    {"chart.xyz", "chart.bmp", "ismeretlen kiterjesztés („.xyz”); betölthető: *.bmp, "},
    {"make-fixtures", nullptr, "a fájlnévnek nincs kiterjesztése"},
    {"missing.bmp", nullptr, "a fájl nem található"},
};

TEST(TPicture, BadFileNamesItAndLeavesThePictureEmpty) {
    QTemporaryDir dir;
    for (const BadCase& c : kBad) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromUtf8(c.file);
        QString path = Fixture(name);
        if (c.copyOf != nullptr) {
            path = dir.filePath(name);
            ASSERT_TRUE(QFile::copy(Fixture(QString::fromLatin1(c.copyOf)), path));
        }
        TPicture picture;
        picture.LoadFromFile(Fixture(QStringLiteral("chart.bmp")));
        std::string message;
        try {
            picture.LoadFromFile(path);
        } catch (const zelmora::Exception& e) {
            message = e.Message();
        }
        const std::string expected =
            "A(z) „" + path.toStdString() + "” kép nem tölthető be: " + c.reason;
        EXPECT_EQ(message.substr(0, expected.size()), expected);
        EXPECT_EQ(message.back(), '.');
        EXPECT_TRUE(picture.Empty());
        EXPECT_EQ(picture.Width(), 0);

        picture.LoadFromFile(Fixture(QStringLiteral("chart.jpg")));
        ExpectPixels(picture, kCells, 6);
    }
}

TEST(TPicture, OffersEveryLoadableExtension) {
    const QStringList patterns = TPicture::LoadablePatterns();
    for (const char* pattern : {"*.bmp", "*.gif", "*.jpeg", "*.jpg", "*.png"}) {
        EXPECT_TRUE(patterns.contains(QString::fromLatin1(pattern))) << pattern;
    }
    QStringList sorted = patterns;
    sorted.sort();
    sorted.removeDuplicates();
    EXPECT_EQ(patterns, sorted);
}

} // namespace
