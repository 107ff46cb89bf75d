#include "support/FileBytes.h"
#include "support/ModalAnswer.h"
#include "support/PdfFiles.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "PdfPageSelect.h"
#include "platform/TPicture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QUrl>

namespace {

// The program's setting of the resolution chosen last.
const QString kResolutionSetting = QStringLiteral("pdf/resolution");

class PdfPageTest : public WindowTest {
protected:
    void SetUp() override {
        QSettings().remove(kResolutionSetting);
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        QSettings().remove(kResolutionSetting);
    }
    QString Pdf(const QString& name, int pages, int chartPage, int largePage = 0,
                QSizeF largePoints = {}) {
        const QString path = folder.filePath(name);
        WritePdf(path, pages, chartPage, largePage, largePoints);
        return path;
    }
    // Answers the next page dialog: checks where it starts, types the page number into the
    // focused number box, picks the resolution and presses Enter; `check` sees the dialog then.
    void ChoosePage(int page, int dpi, int startDpi = 300,
                    std::function<void(TPdfPageForm&)> check = {}) {
        AnswerNextModal(ExpectedModal::Dialog("TPdfPageForm"), [=](QWidget* modal) {
            auto& dialog = *qobject_cast<TPdfPageForm*>(modal);
            EXPECT_EQ(dialog.windowTitle(), "PDF-oldal kiválasztása");
            QWidget* focused = dialog.focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused, dialog.PageNumber);
            EXPECT_EQ(dialog.ChosenResolution(), startDpi);
            QTest::keyClicks(focused, QString::number(page));
            dialog.Resolution->setCurrentIndex(dialog.Resolution->findData(dpi));
            if (check) {
                check(dialog);
            }
            QTest::keyClick(focused, Qt::Key_Return);
        });
    }
    // Loads the file through the open dialog, with `answer` queueing the answer of the page
    // dialog that opens after it.
    void LoadAnswering(const QString& path, const std::function<void()>& answer) {
        ChooseFileInNextDialog(path);
        answer();
        QTest::mouseClick(form().LoadButton, Qt::LeftButton);
    }
    QColor PictureColour(int x, int y) {
        return QColor(window->Picture()->ReadRgb(QRect(x, y, 1, 1)).pixel(0, 0));
    }
};

// Page 2 of a file made here, at 300 dpi: the page is the picture, its chart's square on its
// pixels in the picture and on the view, and a scale click on the square's corner is that pixel.
TEST_F(PdfPageTest, APageOfSeveralLoadsAtTheResolutionChosen) {
    const QString path = Pdf("paper.pdf", 3, 2);
    QImage previewOfPage2;
    LoadAnswering(path, [&] {
        ChoosePage(2, 300, 300, [&](TPdfPageForm& dialog) {
            previewOfPage2 = dialog.Preview->pixmap().toImage();
        });
    });
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 2400);
    EXPECT_EQ(window->Picture()->Height(), 3300);
    const QPoint corner = kChartSquare.topLeft();
    EXPECT_EQ(PictureColour(corner.x(), corner.y()), QColor(Qt::black));
    EXPECT_EQ(PictureColour(corner.x() - 2, corner.y()), QColor(Qt::white));
    form().ScrollBox1->SetPosition(corner - QPoint(100, 100));
    const QImage shown = Shown(form().ScrollBox1->viewport());
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(98, 100), QColor(Qt::white));
    SetMarker("xMin", corner.x(), corner.y());
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, corner.x());
    // The preview showed page 2: the chart greys it, page 1 holds a line of text only.
    int dark = 0;
    for (int y = 0; y < previewOfPage2.height(); ++y) {
        for (int x = 0; x < previewOfPage2.width(); ++x) {
            dark += qGray(previewOfPage2.pixel(x, y)) < 240 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200);
}

// The resolution chosen is offered first the next time and used for a file of one page, which
// loads without a question; a cancelled choice loads nothing.
TEST_F(PdfPageTest, TheResolutionChosenIsRemembered) {
    LoadAnswering(Pdf("two.pdf", 2, 1), [this] { ChoosePage(1, 150); });
    EXPECT_EQ(window->Picture()->Width(), 1200);
    EXPECT_EQ(PictureColour(505, 755), QColor(Qt::black));

    Load(Pdf("one.pdf", 1, 1));
    EXPECT_EQ(window->Picture()->Width(), 1200);
    EXPECT_EQ(window->Picture()->Height(), 1650);

    const TPicture* before = window->Picture();
    const QString again = Pdf("again.pdf", 2, 2);
    LoadAnswering(again, [] { RejectNextModal(ExpectedModal::Dialog("TPdfPageForm")); });
    EXPECT_EQ(window->Picture(), before);
    LoadAnswering(again, [this] { ChoosePage(2, 600, 150); });
    EXPECT_EQ(window->Picture()->Width(), 4800);
}

// A page too large for a picture at the resolution chosen: the dialog says at what resolution it
// will load.
TEST_F(PdfPageTest, TheDialogSaysWhenAPageLoadsAtALowerResolution) {
    const QString path = Pdf("poster.pdf", 2, 1, 2, QSizeF(14400, 14400));
    QString note;
    LoadAnswering(path, [&] {
        AnswerNextModal(ExpectedModal::Dialog("TPdfPageForm"), [&](QWidget* modal) {
            auto& dialog = *qobject_cast<TPdfPageForm*>(modal);
            EXPECT_EQ(dialog.LimitNote->text(), "");
            dialog.PageNumber->setValue(2);
            note = dialog.LimitNote->text();
            dialog.reject();
        });
    });
    EXPECT_EQ(note.toStdString(),
              "Ez az oldal 300 dpi felbontással 60000 × 60000 képpont lenne, ennyi nem fér egy "
              "képbe. 81 dpi felbontással töltődik be, ez a legnagyobb, amely belefér.");
}

// A locked or a cut PDF is refused with a message naming it, and the picture shown before stays.
TEST_F(PdfPageTest, ALockedOrCutFileIsRefusedAndThePictureBeforeStays) {
    Load(SaveChart(folder, "chart.bmp"));
    const TPicture* chart = window->Picture();
    const QString cut = folder.filePath("cut.pdf");
    const QByteArray whole = ReadAll(Pdf("whole.pdf", 2, 2));
    WriteAll(cut, whole.left(whole.size() / 2));
    const struct {
        QString path;
        const char* reason;
    } rows[] = {
        {QStringLiteral(ZELMORA_FIXTURES "/locked.pdf"), "a PDF-fájl jelszóval védett."},
        {cut, "a fájl nem olvasható PDF-dokumentum (sérült vagy csonka)."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        const QString message = LoadRefused(row.path);
        EXPECT_EQ(message.toStdString(),
                  "A(z) „" + row.path.toStdString() + "” kép nem tölthető be: " + row.reason);
        EXPECT_EQ(window->Picture(), chart);
        EXPECT_EQ(Grab(form().PaintBox1).pixelColor(0, 0), QColor(10, 20, 30));
    }
}

// A PDF dropped on the window loads as one chosen in the open dialog does.
TEST_F(PdfPageTest, ADroppedFileLoadsItsPage) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Pdf("dropped.pdf", 1, 1))});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QCoreApplication::processEvents();
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 2400);
}

} // namespace
