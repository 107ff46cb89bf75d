#include "platform/TPicture.h"
#include "support/ModalAnswer.h"
#include "support/PngBytes.h"
#include "support/ProcessStatus.h"
#include "support/ScanBombJpeg.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(ZELMORA_FIXTURES "/") + QString::fromLatin1(name);
}

// The text of the error box for a picture that cannot be loaded.
QString RefusalText(const QString& path, const char* reason) {
    return QStringLiteral("A(z) „%1” kép nem tölthető be: %2.")
        .arg(path, QString::fromUtf8(reason));
}

struct Refused {
    const char* file;
    const char* reason;
};

const Refused kRefused[] = {
    {"empty.jpg", "a fájl üres"},
    {"text.jpg", "a fájl nem JPEG kép"},
    {"truncated.jpg", "a fájl csonka, a képadatok idő előtt véget érnek"},
    {"truncated-progressive.jpg", "a fájl csonka, a képadatok idő előtt véget érnek"},
    {"bad-huffman.jpg", "hibás JPEG fájl (libjpeg: Bogus Huffman table definition)"},
    {"huge-header.jpg", "a kép túl nagy (60000 × 60000 képpont); a betölthető kép oldala "
                        "legfeljebb 32767 képpont, területe legfeljebb 16384 × 16384 képpont"},
    {"zero-size.jpg", "érvénytelen képméret (a kép szélessége vagy magassága 0)"},
    {"truncated.bmp", "a fájl csonka: 4662 bájtosnak kellene lennie, de csak 2358 bájtos"},
    {"zero-size.bmp", "érvénytelen képméret (0 × 0 képpont)"},
    {"bad-crc.png", "hibás vagy sérült PNG képadat"},
    {"huge-header.png", "a kép túl nagy (60000 × 60000 képpont); a betölthető kép oldala "
                        "legfeljebb 32767 képpont, területe legfeljebb 16384 × 16384 képpont"},
};

// A pixel of the fixtures' 48 x 32 chart as the view must show it.
struct Probe {
    int x;
    int y;
    QRgb colour;
};

struct Loads {
    const char* file;
    Probe first;
    Probe second;
    int tolerance; // per channel: JPEG rounding and chroma subsampling
};

// The lossless files carry a black pixel at (1, 30), near the bottom-left corner: seeing it there
// shows the rows upright and the columns in order.
const Loads kLoads[] = {
    {"cmyk.jpg", {8, 8, qRgb(255, 0, 0)}, {40, 24, qRgb(64, 64, 64)}, 6},
    {"grey.jpg", {8, 8, qRgb(30, 30, 30)}, {40, 8, qRgb(150, 150, 150)}, 6},
    {"top-down.bmp", {8, 8, qRgb(255, 0, 0)}, {1, 30, qRgb(0, 0, 0)}, 0},
    {"palette1.bmp", {8, 8, qRgb(0, 0, 128)}, {24, 8, qRgb(255, 200, 0)}, 0},
    {"palette4.bmp", {40, 8, qRgb(0, 0, 255)}, {1, 30, qRgb(0, 0, 0)}, 0},
    {"palette8.bmp", {24, 8, qRgb(0, 160, 0)}, {1, 30, qRgb(0, 0, 0)}, 0},
    {"rle4.bmp", {8, 24, qRgb(255, 255, 0)}, {1, 30, qRgb(0, 0, 0)}, 0},
    {"rle8.bmp", {40, 24, qRgb(64, 64, 64)}, {1, 30, qRgb(0, 0, 0)}, 0},
};

bool Near(QRgb got, QRgb expected, int tolerance) {
    return std::abs(qRed(got) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(got) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(got) - qBlue(expected)) <= tolerance;
}

// Sets the peak (VmHWM) back to the present resident size.
bool ResetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return clearRefs.good();
}

class DamagedPictureTest : public WindowTest {
protected:
    // What a failed load must leave alone: a marker and a point in the table.
    void SetUpWork() {
        Load(Fixture("chart.bmp"));
        SetMarker("xMin", 5, 7);
        form().DataGrid->SetCells(0, 1, QStringLiteral("1,5"));
        form().DataGrid->SetCells(1, 1, QStringLiteral("2,25"));
    }

    void ExpectWorkKept() {
        EXPECT_EQ(window->CalibrationRecord().xMinPixel, 5);
        EXPECT_EQ(Cell(0, 1), QStringLiteral("1,5"));
        EXPECT_EQ(Cell(1, 1), QStringLiteral("2,25"));
        EXPECT_EQ(form().DataGrid->RowCount(), 2);
    }

    void ExpectShows(const Probe& probe, int tolerance) {
        const QRgb got = Grab(form().PaintBox1).pixel(probe.x, probe.y);
        EXPECT_TRUE(Near(got, probe.colour, tolerance))
            << "view pixel (" << probe.x << ", " << probe.y << ") is " << std::hex << got
            << ", expected " << probe.colour;
    }
};

TEST_F(DamagedPictureTest, EachDamagedFileGivesOneErrorBoxAndTheNextGoodLoadWorks) {
    SetUpWork();
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.file);
        const QString path = Fixture(c.file);
        ASSERT_TRUE(QFileInfo::exists(path)) << "run tests/fixtures/make-damaged";
        EXPECT_EQ(LoadRefused(path), RefusalText(path, c.reason));
        ASSERT_NE(window->Picture(), nullptr);
        EXPECT_TRUE(window->Picture()->Empty());
        EXPECT_EQ(Grab(form().PaintBox1).pixel(8, 8), qRgb(255, 255, 255));
        ExpectWorkKept();

        Load(Fixture("chart.jpg"));
        EXPECT_EQ(window->Picture()->Width(), 48);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ExpectShows({8, 8, qRgb(255, 0, 0)}, 6);
        ExpectWorkKept();
    }
}

TEST_F(DamagedPictureTest, UnusualButSoundPicturesLoadUpright) {
    SetUpWork();
    for (const Loads& c : kLoads) {
        SCOPED_TRACE(c.file);
        Load(Fixture(c.file));
        ASSERT_NE(window->Picture(), nullptr);
        ASSERT_FALSE(window->Picture()->Empty());
        EXPECT_EQ(window->Picture()->Width(), 48);
        EXPECT_EQ(window->Picture()->Height(), 32);
        ExpectShows(c.first, c.tolerance);
        ExpectShows(c.second, c.tolerance);
        ExpectWorkKept();
    }
}

// A header that claims 60000 x 60000 pixels (10.8 GB as RGB) is refused from the header alone:
// the load's peak resident memory stays within a few MiB of what the process held before.
TEST_F(DamagedPictureTest, HugeHeadersAreRefusedBeforeAnyLargeAllocation) {
    constexpr long kAllowedKiB = 16 * 1024;
    for (const char* file : {"huge-header.jpg", "huge-header.bmp", "huge-header.png"}) {
        SCOPED_TRACE(file);
        const QString path = Fixture(file);
        // The dialog itself takes memory the first time; open it once before measuring.
        LoadRefused(path);
        if (!ResetPeak()) {
            GTEST_SKIP() << "/proc/self/clear_refs cannot reset the peak here";
        }
        const long before = StatusKiB("VmRSS");
        EXPECT_TRUE(LoadRefused(path).contains(QStringLiteral("60000 × 60000")));
        const long peak = StatusKiB("VmHWM");
        std::printf("%s: resident before %ld KiB, peak during the load %ld KiB (+%ld KiB)\n", file,
                    before, peak, peak - before);
        RecordProperty(std::string(file) + " peak KiB above resident",
                       std::to_string(peak - before));
        EXPECT_LT(peak - before, kAllowedKiB);
    }
}

} // namespace

namespace {

struct Bomb {
    const char* file;
    int side;
    int refinements; // 1 + 63 * (1 + refinements) scans
    const char* reason;
    bool headerOnly = false; // the file ends after its first scan's header
};

const Bomb kBombs[] = {
    // 694 scans of a small picture: refused once the 501st scan starts.
    {"many-scans.jpg", 64, 10,
     "a JPEG kép több mint 500 menetből (scanből) áll; ennyit valódi képkódoló nem ír"},
    // The same scans over 16384 x 16384 pixels: 512 MiB of coefficients to keep between them.
    {"scan-bomb.jpg", 16384, 10,
     "a kép kibontásához több mint 384 MiB munkamemória kellene; ekkora progresszív JPEG kép nem "
     "tölthető be"},
    // A legal progressive file of 64 scans, as large as the size limit lets through.
    {"huge-progressive.jpg", 16384, 0,
     "a kép kibontásához több mint 384 MiB munkamemória kellene; ekkora progresszív JPEG kép nem "
     "tölthető be"},
    // Its header alone, 1.5 KB.
    {"header-only.jpg", 16384, 0,
     "a kép kibontásához több mint 384 MiB munkamemória kellene; ekkora progresszív JPEG kép nem "
     "tölthető be",
     true},
};

QByteArray BombBytes(const Bomb& bomb) {
    QByteArray bytes =
        QByteArray::fromStdString(ScanBombJpeg(bomb.side, bomb.side, bomb.refinements));
    if (bomb.headerOnly) {
        const qsizetype scan = bytes.indexOf("\xFF\xDA");
        bytes.truncate(scan + 2 + 8); // the marker and its one-component header
    }
    return bytes;
}

// Small progressive files that would keep the decoder busy for long, or need more memory than the
// machine may have, are refused before the decode takes either, loaded or pasted, and a good
// picture loads after; a refused paste leaves the picture shown before.
TEST_F(DamagedPictureTest, ScanBombsAreRefusedBeforeTheyTakeTimeOrMemory) {
    constexpr long kAllowedKiB = 16 * 1024;
    SetUpWork();
    for (const Bomb& c : kBombs) {
        SCOPED_TRACE(c.file);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        WriteAll(path, BombBytes(c));
        bool peakKnown = ResetPeak();
        const long before = StatusKiB("VmRSS");
        EXPECT_EQ(LoadRefused(path), RefusalText(path, c.reason));
        if (peakKnown) {
            EXPECT_LT(StatusKiB("VmHWM") - before, kAllowedKiB);
        }
        EXPECT_TRUE(window->Picture()->Empty());
        ExpectWorkKept();

        Load(Fixture("chart.jpg"));
        ExpectShows({8, 8, qRgb(255, 0, 0)}, 6);

        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/jpeg"), BombBytes(c));
        QApplication::clipboard()->setMimeData(data);
        peakKnown = ResetPeak();
        const long beforePaste = StatusKiB("VmRSS");
        form().LoadButton->setFocus();
        AcceptNextModal(ExpectedModal::MessageBox("A vágólapon lévő kép nem tölthető be"));
        Key(form().LoadButton, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(LastModalText(), QStringLiteral("A vágólapon lévő kép nem tölthető be: %1.")
                                       .arg(QString::fromUtf8(c.reason)));
        if (peakKnown) {
            EXPECT_LT(StatusKiB("VmHWM") - beforePaste, kAllowedKiB);
        }
        ExpectShows({8, 8, qRgb(255, 0, 0)}, 6);
        ExpectWorkKept();
    }
    QApplication::clipboard()->clear();
}

} // namespace

namespace {

// A pasted picture beyond the size limits is refused with the message a file gets, before it is
// decoded, and the picture shown before stays.
TEST_F(DamagedPictureTest, PastedPicturesBeyondTheSizeLimitsAreRefusedAndTheOldPictureStays) {
    constexpr long kAllowedKiB = 16 * 1024;
    const char* const tooLarge =
        "a kép túl nagy (%1 × %2 képpont); a betölthető kép oldala legfeljebb 32767 képpont, "
        "területe legfeljebb 16384 × 16384 képpont";
    QImage twoColours(20000, 20000, QImage::Format_Mono); // 400 million pixels in 50 MB
    twoColours.fill(0);
    QFile huge(Fixture("huge-header.png"));
    ASSERT_TRUE(huge.open(QIODevice::ReadOnly));
    const struct {
        const char* what;
        QByteArray png; // offered as image/png, as another program would
        QImage decoded; // or put there decoded, as this process would
        int side;
    } cases[] = {
        {"a 20000 x 20000 one-bit PNG", PngBytes(twoColours), {}, 20000},
        {"a header claiming 60000 x 60000", huge.readAll(), {}, 60000},
        {"a decoded 20000 x 20000 picture", {}, twoColours, 20000},
    };
    twoColours = QImage();
    SetUpWork();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* data = new QMimeData;
        if (c.decoded.isNull()) {
            data->setData(QStringLiteral("image/png"), c.png);
        } else {
            data->setImageData(c.decoded);
        }
        QApplication::clipboard()->setMimeData(data);
        const bool peakKnown = ResetPeak();
        const long before = StatusKiB("VmRSS");
        form().LoadButton->setFocus();
        AcceptNextModal(ExpectedModal::MessageBox("A vágólapon lévő kép nem tölthető be"));
        Key(form().LoadButton, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(LastModalText(), QStringLiteral("A vágólapon lévő kép nem tölthető be: %1.")
                                       .arg(QString::fromUtf8(tooLarge))
                                       .arg(c.side)
                                       .arg(c.side));
        if (peakKnown) {
            EXPECT_LT(StatusKiB("VmHWM") - before, kAllowedKiB);
        }
        ASSERT_NE(window->Picture(), nullptr);
        EXPECT_EQ(window->Picture()->Width(), 48);
        ExpectShows({1, 30, qRgb(0, 0, 0)}, 0);
        ExpectWorkKept();
    }
    QApplication::clipboard()->clear();
}

} // namespace
