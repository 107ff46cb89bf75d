/*
 * Drives the main window through its own widgets and checks what a user would see: the initial
 * state, the placing of the controls, the drawn picture, the magnifier, the coordinate readout and
 * the About box. Both suites are aliases of WindowTest, which supplies the window, the form and
 * the helpers that load files and move the pointer. Drawing is checked by grabbing a widget into
 * an image and reading single pixels, so the pictures are saved as BMP, which keeps colours exact.
 * Answers to modal dialogs are arranged before the click that opens them, because the click does
 * not return until the dialog is closed.
 */
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "platform/TPicture.h"

#include <QFontInfo>
#include <QTest>

namespace {

using DiagramFormTest = WindowTest;

TEST_F(DiagramFormTest, StartsInItsDesignedState) {
    const Ui::TDiagramForm& f = form();
    EXPECT_EQ(window->windowTitle(), "Zelmora");
    // The test machines have no "MS Sans Serif": the controls are drawn in 8-point DejaVu Sans
    // Condensed, the first of its stand-ins installed.
    const QFontInfo drawn(f.LoadButton->font());
    EXPECT_EQ(drawn.family(), "DejaVu Sans Condensed");
    EXPECT_EQ(drawn.pointSize(), 8);
    EXPECT_EQ(f.xValue->text(), "0");
    EXPECT_EQ(f.yValue->text(), "0");
    EXPECT_EQ(f.DataGrid->RowCount(), 2);
    EXPECT_EQ(f.DataGrid->ColCount(), 2);
    EXPECT_EQ(Cell(0, 0), "x");
    EXPECT_EQ(Cell(1, 0), "y");
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(f.PolinomDegree->currentText(), "6");
    // The index counts from 0, so index 5 of 6 entries is the last one, the text "6".
    EXPECT_EQ(f.PolinomDegree->currentIndex(), 5);
    EXPECT_EQ(f.PolinomDegree->count(), 6);
    EXPECT_TRUE(f.CoeffOrder->isChecked());
    EXPECT_TRUE(f.AxisSet->isChecked());
    EXPECT_FALSE(f.DataSet->isChecked());
    EXPECT_FALSE(f.xAxisLog->isChecked());
    EXPECT_FALSE(f.yAxisLog->isChecked());
    EXPECT_EQ(f.xmin->text(), "0");
    EXPECT_EQ(f.ymin->text(), "0");
    EXPECT_EQ(f.xmax->text(), "");
    EXPECT_EQ(f.ymax->text(), "");
    EXPECT_EQ(f.Shape1->BrushColor(), QColor(Qt::red));
    const zelmora::Calibration& c = window->CalibrationRecord();
    // -1 stands for a marker not placed yet; 0 could not, as it is a valid pixel position.
    EXPECT_EQ(c.xMinPixel, -1);
    EXPECT_EQ(c.xMaxPixel, -1);
    EXPECT_EQ(c.yMinPixel, -1);
    EXPECT_EQ(c.yMaxPixel, -1);
    EXPECT_FALSE(window->ScaleIsValid());
    // No picture object exists before the first load. This differs from the state after a failed
    // load, where the object exists but is empty.
    EXPECT_EQ(window->Picture(), nullptr);
    // Only the start of the filter is fixed: the first entry in full and the beginning of the
    // second. The rest of the second list may change as long as *.png stays in the filter.
    EXPECT_TRUE(window->OpenDialog().Filter().startsWith(
        "Képfájlok (*.bmp, *.jpg)|*.bmp;*.jpg;*.jpeg|Minden betölthető kép|*.bmp;"));
    EXPECT_TRUE(window->OpenDialog().Filter().contains("*.png"));
    EXPECT_EQ(window->OpenDialog().DefaultExt(), "bmp");
    EXPECT_EQ(window->SaveDialogBox().Filter(), "Adatfájlok (*.csv)|*.csv");
    EXPECT_EQ(window->SaveDialogBox().DefaultExt(), "csv");

    const QImage view = Grab(f.PaintBox1);
    EXPECT_EQ(view.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(view.pixelColor(view.width() - 1, view.height() - 1), QColor(Qt::white));
    const QImage magnifier = Grab(f.MagniGlass);
    // (36, 35) is the middle of the 73 x 70 magnifier. White here means that no cross-hair is
    // drawn yet; after a file has been chosen the same pixel is red.
    EXPECT_EQ(magnifier.pixelColor(36, 35), QColor(Qt::white));
    // The logo is drawn over the form's face.
    const QImage logo = Grab(f.Image2);
    // Counts the pixels that differ from the top-left corner, which is taken as background. The
    // threshold of 500 out of 222 x 33 = 7326 proves that something is drawn without tying the
    // test to the exact rendering.
    int logoPixels = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            logoPixels += logo.pixel(x, y) != logo.pixel(0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(logoPixels, 500);
}

TEST_F(DiagramFormTest, LaysOutEveryComponentAsDesigned) {
    struct Row {
        const char* name;
        int left, top, width, height;
    };
    // Positions are relative to each widget's parent, as geometry() reports them, so xmin and ymin
    // can have equal numbers without overlapping. The names are the widgets' object names;
    // renaming one makes its lookup fail.
    const Row rows[] = {
        {"Panel1", 974, 0, 226, 600},
        {"Panel2", 0, 0, 974, 600},
        {"xAxis", 1, 1, 972, 16},
        {"yAxis", 1, 17, 16, 582},
        {"ScrollBox1", 17, 17, 956, 582},
        {"PaintBox1", 0, 0, 956, 582}, // inside ScrollBox1, filling it while the picture fits
        {"Panel3", 1, 1, 224, 224},
        {"DataGrid", 1, 225, 224, 143},
        {"Panel4", 1, 368, 224, 231},
        {"LoadButton", 8, 8, 113, 25},
        {"AxisSet", 12, 161, 113, 17},
        {"DataSet", 12, 183, 113, 17},
        {"GroupBox2", 113, 36, 105, 105},
        {"GroupBox1", 4, 36, 105, 105},
        {"MagniGlass", 139, 147, 73, 70},
        {"xmin", 48, 16, 49, 21},
        {"xmax", 48, 40, 49, 21},
        {"xAxisLog", 8, 80, 97, 17},
        {"ymin", 48, 16, 49, 21},
        {"ymax", 48, 40, 49, 21},
        {"yAxisLog", 8, 80, 97, 17},
        {"EraseButton", 2, 6, 105, 25},
        {"SaveButton", 2, 35, 105, 25},
        {"ClipboardButton", 2, 64, 105, 25},
        {"PolinomDegree", 57, 94, 50, 21},
        {"Shape1", 86, 125, 21, 21},
        {"CoeffOrder", 8, 149, 97, 48},
        {"CreateFunctionButton", 113, 6, 105, 25},
        {"Memo1", 113, 37, 105, 154},
        {"Image2", 1, 197, 222, 33},
    };
    for (const Row& row : rows) {
        const QWidget* widget = window->findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr) << row.name;
        EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height)) << row.name;
    }
    // Adds up the offsets of all widgets between the two, here (17, 17) for ScrollBox1 and (0, 0)
    // for PaintBox1. A frame around the scroll area's contents would shift this point while both
    // geometry rows above still matched.
    EXPECT_EQ(form().PaintBox1->mapTo(form().Panel2, QPoint(0, 0)), QPoint(17, 17));
    EXPECT_EQ(form().DataGrid->columnWidth(0), 74);
    EXPECT_EQ(form().DataGrid->columnWidth(1), 76);
    EXPECT_EQ(form().PaintBox1->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(form().LoadButton->toolTipDuration(), 5000);
    EXPECT_EQ(form().LoadButton->text(), "Kép betöltés...");
    EXPECT_EQ(form().CoeffOrder->text(), "Együtthatók csökkenő sorrendben");
    EXPECT_EQ(form().xmax->toolTip(),
              "A diagram vízszintes tengelyén a maximumként megjelölt ponthoz tartozó érték");
}

TEST_F(DiagramFormTest, LoadsAPictureAndDrawsItUnscaledAtTheOrigin) {
    const QString path = SaveChart(folder, "chart.bmp");
    Load(path);
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 400);
    const QImage view = Grab(form().PaintBox1);
    EXPECT_EQ(view.pixelColor(0, 0), QColor(10, 20, 30));
    // A black chart pixel found at its own picture coordinates shows that the picture is neither
    // scaled nor centred: either would move it in the 956 x 582 view.
    EXPECT_EQ(view.pixelColor(50, 100), QColor(Qt::black));
    EXPECT_EQ(view.pixelColor(399, 299), QColor(Qt::white));
    EXPECT_EQ(view.pixelColor(450, 100), QColor(Qt::white)); // beyond the picture
}

TEST_F(DiagramFormTest, CancelledLoadChangesNothing) {
    RejectNextModal(ExpectedModal::FileDialog());
    QTest::mouseClick(form().LoadButton, Qt::LeftButton);
    // Still null, not merely empty: cancelling must not even create the picture object.
    EXPECT_EQ(window->Picture(), nullptr);
    EXPECT_EQ(Grab(form().MagniGlass).pixelColor(36, 35), QColor(Qt::white));
}

TEST_F(DiagramFormTest, AFailedLoadShowsTheErrorAndAGoodLoadWorksAfterIt) {
    const QString bad = folder.filePath("broken.jpg");
    WriteAll(bad, "this is not a picture");
    const QString error = LoadRefused(bad);
    EXPECT_TRUE(error.contains("broken.jpg")) << error.toStdString();
    // The refused file leaves an empty picture object behind, so code that uses Picture() has to
    // check Empty() as well as null.
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_TRUE(window->Picture()->Empty());
    // The magnifier shows white with the cross-hair once a file has been chosen.
    MoveOnView(5, 5);
    const QImage magnifier = Grab(form().MagniGlass);
    EXPECT_EQ(magnifier.pixelColor(36, 35), QColor(Qt::red));
    EXPECT_EQ(magnifier.pixelColor(5, 5), QColor(Qt::white));

    Load(SaveChart(folder, "chart.bmp"));
    EXPECT_FALSE(window->Picture()->Empty());
    EXPECT_EQ(Grab(form().PaintBox1).pixelColor(0, 0), QColor(10, 20, 30));
}

// With the pointer at (0, 0), picture pixel (x, y) covers the 2 x 2 block starting at (36 + 2x, 35
// + 2y). The 20 x 20 picture therefore fills the magnifier from its centre to the right and bottom
// edges, and the other three quarters lie outside the picture.
TEST_F(DiagramFormTest, MagnifierShowsTheTopLeftPixelAtItsCentreForThePointerAtTheOrigin) {
    QImage picture(20, 20, QImage::Format_RGB888);
    picture.fill(QColor(0, 0, 255));
    picture.setPixelColor(0, 0, QColor(0, 255, 0));
    const QString path = folder.filePath("blue.bmp");
    picture.save(path);
    Load(path);
    MoveOnView(0, 0);
    const QImage m = Grab(form().MagniGlass);
    // Picture pixel (0, 0) becomes the 2 x 2 block at (36, 35); left of it and above it is white.
    // The cross-hair covers the centre lines, so look beside it.
    EXPECT_EQ(m.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(m.pixelColor(34, 60), QColor(Qt::white));
    EXPECT_EQ(m.pixelColor(60, 33), QColor(Qt::white));
    // (60 - 36) / 2 = 12 and (60 - 35) / 2 = 12 rounded down, so this is picture pixel (12, 12),
    // well inside the blue area.
    EXPECT_EQ(m.pixelColor(60, 60), QColor(0, 0, 255));
    EXPECT_EQ(m.pixelColor(36 + 2 * 5, 35 + 2 * 5), QColor(0, 0, 255));
    // Picture pixel (0, 0) is green, so red here also shows that the cross-hair is painted over
    // the picture.
    EXPECT_EQ(m.pixelColor(36, 35), QColor(Qt::red));      // cross-hair centre
    EXPECT_EQ(m.pixelColor(36 - 18, 35), QColor(Qt::red)); // its horizontal arm
    EXPECT_EQ(m.pixelColor(36, 35 + 18), QColor(Qt::red)); // its vertical arm
    // Still on the centre row but past the end of the arm: the arms reach at least 18 pixels from
    // the centre, and the right one less than 25.
    EXPECT_EQ(m.pixelColor(36 + 25, 35), QColor(0, 0, 255));
}

TEST_F(DiagramFormTest, ReadoutFollowsThePointerOnlyInDataEntry) {
    Load(SaveChart(folder, "chart.bmp"));
    // The x axis runs from 0 at column 50 to 30 at column 350, the y axis from 0 at row 250 up to
    // 2.5 at row 50. Rows grow downwards, so the y minimum has the larger row.
    Calibrate({{50, 0}, {350, 0}, {0, 250}, {0, 50}, "0", "30", "0", "2,5"});

    MoveOnView(200, 150); // scale entry: the readout stays
    EXPECT_EQ(form().xValue->text(), "0");
    EXPECT_EQ(form().yValue->text(), "0");

    form().DataSet->setChecked(true);
    MoveOnView(200, 150);
    const QString point = QString(QLocale().decimalPoint());
    // x = (200 - 50) / 300 * 30 = 15 and y = (250 - 150) / 200 * 2.5 = 1.25. The y text is
    // expected with the default locale's decimal point.
    EXPECT_EQ(form().xValue->text(), "15");
    EXPECT_EQ(form().yValue->text(), "1" + point + "25");

    // A value too large for single precision cannot be converted: both labels blank.
    form().xmax->setText("3e38");
    // The limit itself, 3e38, still fits a float, so the pointer has to go beyond the maximum's
    // marker: (399 - 50) / 300 * 3e38 is about 3.49e38, above the largest float of about 3.40e38.
    // The y value would be fine, yet its label is blanked too.
    MoveOnView(399, 150);
    EXPECT_EQ(form().xValue->text(), "");
    EXPECT_EQ(form().yValue->text(), "");

    // An unusable calibration leaves the labels as they are.
    form().xmax->setText("0");
    form().ymax->setText("7");
    MoveOnView(200, 150);
    EXPECT_EQ(form().xValue->text(), "");
}

} // namespace

namespace {

using AboutFromWindowTest = WindowTest;

// Opening the box twice shows that closing it leaves the logo usable.
TEST_F(AboutFromWindowTest, AClickOnTheLogoOpensANewAboutBoxEachTime) {
    QStringList captions;
    for (int i = 0; i < 2; ++i) {
        // The callback runs while the box is open, inside the click below, and Return closes the
        // box. The captions list is captured by reference, so it must outlive both rounds.
        AnswerNextModal(ExpectedModal::Dialog("TAboutBox"), [&captions](QWidget* box) {
            captions << box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(form().Image2, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    // Two captions prove that the callback ran once for each click.
    EXPECT_EQ(captions, QStringList({"Névjegy", "Névjegy"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
