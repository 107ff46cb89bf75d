#include "platform/PdfDocument.h"

#include "core/Exception.h"
#include "platform/TPicture.h"
#include "support/FileBytes.h"
#include "support/PdfFiles.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

bool White(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::white);
}

class PdfDocumentTest : public ::testing::Test {
protected:
    // A file of three pages, the chart on the second.
    QString ChartPdf() {
        const QString path = folder.filePath("chart.pdf");
        WritePdf(path, 3, 2);
        return path;
    }
    QTemporaryDir folder;
};

// The chart's square lands on its pixels at every resolution, the lines are anti-aliased, and
// the y axis, a line of the thinnest width, shows in every row it spans.
TEST_F(PdfDocumentTest, APageIsDrawnOnTheKnownPixelsAtEveryResolution) {
    PdfDocument document;
    ASSERT_TRUE(document.Open(ChartPdf())) << document.Failure().toStdString();
    EXPECT_EQ(document.PageCount(), 3);
    for (const int dpi : {150, 300, 600}) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(document.PixelSize(2, dpi), QSize(8 * dpi, 11 * dpi));
        const QImage page = document.Render(2, dpi);
        ASSERT_EQ(page.size(), QSize(8 * dpi, 11 * dpi));
        ASSERT_EQ(page.format(), QImage::Format_RGB888);
        const double scale = dpi / 300.0;
        const QRect square(
            QPoint(int(kChartSquare.left() * scale), int(kChartSquare.top() * scale)),
            kChartSquare.size() * scale);
        EXPECT_EQ(page.pixelColor(square.center()), QColor(Qt::black));
        EXPECT_EQ(page.pixelColor(square.topLeft()), QColor(Qt::black));
        EXPECT_EQ(page.pixelColor(square.bottomRight()), QColor(Qt::black));
        EXPECT_TRUE(White(page, square.left() - 2, square.center().y()));
        EXPECT_TRUE(White(page, square.right() + 2, square.center().y()));
        EXPECT_TRUE(White(page, square.center().x(), square.bottom() + 2));
        int grey = 0;
        for (int x = int(400 * scale); x < int(800 * scale); ++x) {
            for (int y = int(380 * scale); y < int(720 * scale); ++y) {
                const int level = qGray(page.pixel(x, y));
                grey += level > 20 && level < 235 ? 1 : 0;
            }
        }
        EXPECT_GT(grey, 100) << "the diagonal line has no anti-aliased edge";
        const int axis = int(300 * scale);
        for (int y = int(310 * scale); y < int(2090 * scale); ++y) {
            ASSERT_LT(std::min(qGray(page.pixel(axis - 1, y)), qGray(page.pixel(axis, y))), 200)
                << y;
        }
    }
    // Page 1 has no chart; the preview fits into its box.
    EXPECT_TRUE(White(document.Render(1, 150), 1505 / 2, 1510 / 2));
    const QImage preview = document.Preview(2, QSize(158, 224));
    EXPECT_LE(preview.width(), 158);
    EXPECT_LE(preview.height(), 224);
    EXPECT_GE(preview.width(), 157);
}

TEST_F(PdfDocumentTest, ACutOrLockedFileDoesNotOpen) {
    const QString cut = folder.filePath("cut.pdf");
    const QByteArray whole = ReadAll(ChartPdf());
    WriteAll(cut, whole.left(whole.size() * 2 / 3));
    const struct {
        QString path;
        const char* reason;
    } rows[] = {
        {cut, "a fájl nem olvasható PDF-dokumentum (sérült vagy csonka)"},
        {QStringLiteral(ZELMORA_FIXTURES "/locked.pdf"), "a PDF-fájl jelszóval védett"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        PdfDocument document;
        EXPECT_FALSE(document.Open(row.path));
        EXPECT_EQ(document.Failure().toStdString(), row.reason);
        EXPECT_EQ(document.PageCount(), 0);
    }
}

// A page too large for a picture at the resolution asked for is loaded at the highest resolution
// that fits: a square page of 200 inches has 16384 x 16384 pixels at most, so 81 dpi.
TEST_F(PdfDocumentTest, APageTooLargeLoadsAtTheHighestResolutionThatFits) {
    const QString path = folder.filePath("large.pdf");
    WritePdf(path, 2, 1, 2, QSizeF(14400, 14400));
    const PdfDocument document = TPicture::OpenPdf(path);
    EXPECT_EQ(TPicture::PdfResolution(document, 1, 600), 600);
    EXPECT_EQ(TPicture::PdfResolution(document, 2, 300), 81);
    EXPECT_EQ(document.PixelSize(2, 81), QSize(16200, 16200));
    EXPECT_EQ(document.PixelSize(2, 82), QSize(16400, 16400));

    // A file's picture is its first page at 300 dpi.
    TPicture picture;
    picture.LoadFromFile(ChartPdf());
    EXPECT_EQ(picture.Width(), 2400);
    EXPECT_EQ(picture.Height(), 3300);
    EXPECT_EQ(picture.HeldBytes(), qsizetype(2400) * 3 * 3300);
}

} // namespace
