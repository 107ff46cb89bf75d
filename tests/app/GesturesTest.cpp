#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "platform/TPicture.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

namespace {

class GesturesTest : public WindowTest {
protected:
    QString SavePicture(const QImage& image, const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    TScrollView& view() { return *form().ScrollBox1; }
    // Loads through the open dialog and lets the scroll bars come or go, which they do from a
    // queued call.
    void LoadAndSettle(const QString& path) {
        Load(path);
        QCoreApplication::processEvents();
    }
    bool ScrollBarsShown() {
        return view().horizontalScrollBar()->isVisible() || view().verticalScrollBar()->isVisible();
    }
    // Drops local files (or any other mime data) on the window and lets the queued load run.
    bool Drop(QMimeData* data) {
        const QPoint at(300, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) {
            delete data;
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        QCoreApplication::processEvents();
        delete data;
        return true;
    }
    bool DropFile(const QString& path) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        return Drop(data);
    }
    void ExpectRow(int row, const QString& x, const QString& y) {
        EXPECT_EQ(Cell(0, row).toStdString(), x.toStdString()) << "row " << row;
        EXPECT_EQ(Cell(1, row).toStdString(), y.toStdString()) << "row " << row;
    }
    // A wheel turn over the view. The view does not take it, so it goes on to the scroll area,
    // as the platform's wheel events do; a sent one would stop at the first receiver.
    void Wheel(QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = view().viewport();
        const QPointF at(100, 100);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
};

// x runs from 0 at column 600 to 2300 at column 2900, y from 0 at row 1900 to 1800 at row 100:
// pixel (c, r) is the point (c - 600, 1900 - r).
TEST_F(GesturesTest, ALargePictureScrollsWithItsRulersAndKeepsPicturePixelsAsCoordinates) {
    const QImage image = MakeColouredPicture(3000, 2000);
    LoadAndSettle(SavePicture(image, "large.bmp"));
    ASSERT_EQ(window->Picture()->Width(), 3000);
    EXPECT_EQ(form().PaintBox1->size(), QSize(3000, 2000));
    EXPECT_TRUE(view().horizontalScrollBar()->isVisible());
    EXPECT_TRUE(view().verticalScrollBar()->isVisible());
    Calibrate({{600, 0}, {2900, 0}, {0, 1900}, {0, 100}, "0", "2300", "0", "1800"});

    // Unscrolled, the x-minimum triangle has its tip over picture column 600.
    EXPECT_EQ(Grab(form().xAxis).pixelColor(16 + 600, 15), QColor(Qt::black));
    view().SetPosition(QPoint(500, 0));
    QImage x = Grab(form().xAxis);
    EXPECT_EQ(x.pixelColor(16 + 600 - 500, 15), QColor(Qt::black));
    EXPECT_NE(x.pixelColor(16 + 600, 15), QColor(Qt::black));

    // Scrolled to the lower right, the view's last pixel is the picture's last pixel.
    const QPoint end(view().horizontalScrollBar()->maximum(),
                     view().verticalScrollBar()->maximum());
    view().SetPosition(end);
    EXPECT_EQ(view().Position(), end);
    const QSize shown = view().viewport()->size();
    EXPECT_EQ(end, QPoint(3000 - shown.width(), 2000 - shown.height()));
    EXPECT_EQ(form().PaintBox1->pos(), -end);
    const QImage corner = Grab(view().viewport());
    EXPECT_EQ(corner.pixelColor(shown.width() - 1, shown.height() - 1), PixelColour(2999, 1999));
    EXPECT_EQ(corner.pixelColor(0, 0), PixelColour(end.x(), end.y()));
    // The y-minimum triangle has moved up with its row.
    EXPECT_EQ(Grab(form().yAxis).pixelColor(15, 1900 - end.y()), QColor(Qt::black));

    form().DataSet->setChecked(true);
    MoveOnView(2990, 1990);
    EXPECT_EQ(form().xValue->text(), "2390");
    EXPECT_EQ(form().yValue->text(), "-90");
    // The magnifier shows the picture around the pointer: 5 pixels right and up of it is (46, 25).
    EXPECT_EQ(Grab(form().MagniGlass).pixelColor(36 + 10, 35 - 10), PixelColour(2995, 1985));
    ClickView(2990, 1990);
    ExpectRow(1, "2390", "-90");

    // The wheel scrolls up; with Shift it scrolls sideways, to the left.
    Wheel(QPoint(0, 120), Qt::NoModifier);
    EXPECT_EQ(view().Position().x(), end.x());
    EXPECT_LT(view().Position().y(), end.y());
    const int y = view().Position().y();
    Wheel(QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_LT(view().Position().x(), end.x());
    EXPECT_EQ(view().Position().y(), y);
}

TEST_F(GesturesTest, MarkersScrolledOutOfTheViewShowNoTriangle) {
    LoadAndSettle(SavePicture(MakeColouredPicture(3000, 2000), "large.bmp"));
    SetMarker("xMin", 100, 0);
    SetMarker("yMin", 0, 100);
    view().SetPosition(QPoint(110, 110));
    ExpectNoMarkerOnTheRulers();
}

TEST_F(GesturesTest, AFileDroppedOnATextBoxLoadsInsteadOfBeingTyped) {
    const QString path = SaveChart(folder, "chart.bmp");
    form().xmax->setText("10");
    for (QWidget* target : {static_cast<QWidget*>(form().xmax), form().Memo1->viewport()}) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        data->setText(QUrl::fromLocalFile(path).toString());
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents();
        delete data;
    }
    EXPECT_EQ(form().xmax->text(), "10");
    EXPECT_EQ(form().Memo1->toPlainText(), "");
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 400);
}

TEST_F(GesturesTest, APictureThatFitsShowsNoScrollBarAndTheViewAsBefore) {
    QImage image(500, 400, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 200));
    image.setPixelColor(499, 399, QColor(0, 200, 0));
    // After a large picture, so the view must also give its size back.
    LoadAndSettle(SavePicture(MakeColouredPicture(1200, 700), "large.bmp"));
    view().SetPosition(QPoint(100, 100));
    LoadAndSettle(SavePicture(image, "fits.bmp"));
    EXPECT_FALSE(ScrollBarsShown());
    EXPECT_EQ(view().Position(), QPoint(0, 0));
    EXPECT_EQ(form().PaintBox1->geometry(), QRect(0, 0, 956, 582));

    // The picture view inside its panel: the picture at the view's origin, white around it.
    QImage expected(956, 582, QImage::Format_RGB32);
    expected.fill(Qt::white);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 500; ++x) {
            expected.setPixelColor(x, y, image.pixelColor(x, y));
        }
    }
    const QImage panel = Grab(form().Panel2);
    EXPECT_EQ(panel.copy(17, 17, 956, 582), expected);

    // A failed load after a large picture leaves no scroll bars either.
    LoadAndSettle(SavePicture(MakeColouredPicture(1200, 700), "large.bmp"));
    EXPECT_TRUE(ScrollBarsShown());
    const QString broken = folder.filePath("broken.bmp");
    WriteAll(broken, "BM but no more");
    LoadRefused(broken);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Picture()->Empty());
    EXPECT_FALSE(ScrollBarsShown());
}

TEST_F(GesturesTest, ADroppedFileLoadsLikeTheLoadButtonAndABadOneShowsTheError) {
    const QString path = SaveChart(folder, "chart.bmp");
    SetMarker("xMin", 50, 0);
    form().DataGrid->SetCells(0, 1, "7");
    ASSERT_TRUE(DropFile(path));
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 400);
    EXPECT_EQ(window->OpenDialog().FileName(), path);
    EXPECT_EQ(Grab(form().PaintBox1).pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, 50);
    EXPECT_EQ(Cell(0, 1), "7");

    const QString text = folder.filePath("notes.txt");
    WriteAll(text, "not a picture\n");
    AcceptNextModal(ExpectedModal::MessageBox("A(z) „"));
    ASSERT_TRUE(DropFile(text));
    EXPECT_TRUE(LastModalText().contains("notes.txt")) << LastModalText().toStdString();
    EXPECT_TRUE(window->Picture()->Empty());
    EXPECT_EQ(window->OpenDialog().FileName(), text);

    // Dragged text that names no file is refused at the door.
    auto* words = new QMimeData;
    words->setText("chart.bmp");
    EXPECT_FALSE(Drop(words));
}

// A file manager's link to a file whose name is no UTF-8 text (an old archive's ISO-8859-2 name)
// carries the name's bytes percent-encoded: the dropped file loads. A link that has lost them, its
// name's foreign bytes replaced, cannot reach the file, and the box says why.
TEST_F(GesturesTest, ADroppedFileWhoseNameIsNoUtf8TextLoads) {
    const QByteArray name = SaveChartUnderLatin2Name(folder);
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromEncoded("file://" + name.toPercentEncoding("/"))});
        ModalLog boxes;
        ASSERT_TRUE(Drop(data));
        EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().value(0).toStdString();
    }
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 400);

    const QString text = Latin2NameAsText(folder);
    const struct {
        QString path;
        QString reason;
    } lost[] = {
        {text, QStringLiteral("a fájl neve nem UTF-8 kódolású szöveg (a „\uFFFD” jelek helyén más "
                              "kódolású betűk állnak), így ezen a néven nem érhető el; "
                              "parancssorban megadva betölthető")},
        {folder.filePath(QStringLiteral("t\uFFFDbla.bmp")), QStringLiteral("a fájl nem található")},
    };
    for (const auto& [path, reason] : lost) {
        SCOPED_TRACE(path.toStdString());
        ModalLog boxes;
        ASSERT_TRUE(DropFile(path));
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_EQ(boxes.Texts().first(),
                  QStringLiteral("A(z) „%1” kép nem tölthető be: %2.").arg(path, reason));
    }
}

TEST_F(GesturesTest, CtrlVLoadsAPastedPictureUnlessATextBoxOrTheTableHasTheFocus) {
    QImage shot(200, 100, QImage::Format_RGB32);
    shot.fill(QColor(0, 0, 255));
    shot.setPixelColor(0, 0, QColor(0, 255, 0));
    QApplication::clipboard()->setImage(shot);

    form().xmax->setFocus();
    Key(form().xmax, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->Picture(), nullptr);
    form().DataGrid->setFocus();
    Key(form().DataGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->Picture(), nullptr);

    form().LoadButton->setFocus();
    Key(form().LoadButton, Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 200);
    EXPECT_EQ(Grab(form().PaintBox1).pixelColor(0, 0), QColor(0, 255, 0));
    // No file was chosen, but the magnifier shows the pasted picture and the cross-hair.
    MoveOnView(0, 0);
    const QImage m = Grab(form().MagniGlass);
    EXPECT_EQ(m.pixelColor(60, 60), QColor(0, 0, 255));
    EXPECT_EQ(m.pixelColor(36, 35), QColor(Qt::red));

    // With no picture on the clipboard nothing changes.
    QApplication::clipboard()->setText("no picture");
    Key(form().LoadButton, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->Picture()->Width(), 200);
}

class TableUndoTest : public GesturesTest {
protected:
    void Undo() { Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(form().LoadButton, Qt::Key_Y, Qt::ControlModifier); }
    int Rows() { return form().DataGrid->RowCount(); }
};

TEST_F(TableUndoTest, UndoAndRedoStepThroughDataClicks) {
    CalibrateTenByTen();
    ClickPoint(1, 2);
    ClickPoint(3, 4);
    ClickPoint(5, 6);
    form().LoadButton->setFocus();
    Undo();
    Undo();
    EXPECT_EQ(Rows(), 2);
    ExpectRow(1, "1", "2");
    Redo();
    EXPECT_EQ(Rows(), 3);
    ExpectRow(1, "1", "2");
    ExpectRow(2, "3", "4");
    // Ctrl+Shift+Z redoes as well; with nothing left to redo the keys change nothing.
    Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Redo();
    EXPECT_EQ(Rows(), 4);
    ExpectRow(3, "5", "6");

    // A click into a row freed by hand is undone to the texts the row held before it.
    form().DataGrid->SetCells(0, 2, "");
    ClickPoint(7, 8);
    ExpectRow(2, "7", "8");
    Undo();
    EXPECT_EQ(Rows(), 4);
    ExpectRow(2, "", "4");

    // In a text box the keys belong to the box.
    form().xmin->setFocus();
    QTest::keyClicks(form().xmin, "5");
    Key(form().xmin, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form().xmin->text(), "0");
    Key(form().xmin, Qt::Key_Y, Qt::ControlModifier);
    Key(form().xmin, Qt::Key_Z, Qt::ControlModifier);
    ExpectRow(2, "", "4");
    ExpectRow(3, "5", "6");
}

TEST_F(TableUndoTest, AnUndoneEraseOrDeleteBringsBackEveryCell) {
    CalibrateTenByTen();
    for (int a = 0; a < 10; ++a) {
        ClickPoint(a, 10 - a);
    }
    ASSERT_EQ(Rows(), 11);
    PressButtonOfNextModal(ExpectedModal::MessageBox("Bizosan töröljem"), "Igen");
    QTest::mouseClick(form().EraseButton, Qt::LeftButton);
    ASSERT_EQ(Rows(), 2);
    form().LoadButton->setFocus();
    Undo();
    EXPECT_EQ(Rows(), 11);
    for (int a = 0; a < 10; ++a) {
        ExpectRow(a + 1, QString::number(a), QString::number(10 - a));
    }
    Redo();
    EXPECT_EQ(Rows(), 2);
    ExpectRow(1, "", "");
    Undo();

    // Answering No records nothing: the next undo takes back the last click.
    PressButtonOfNextModal(ExpectedModal::MessageBox("Bizosan töröljem"), "Nem");
    QTest::mouseClick(form().EraseButton, Qt::LeftButton);
    TStringGrid& grid = *form().DataGrid;
    grid.setFocus();
    grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 1), true);
    Key(&grid, Qt::Key_Delete);
    ExpectRow(1, "", "");
    ExpectRow(3, "", "");
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    ExpectRow(1, "0", "10");
    ExpectRow(3, "2", "8");
    form().LoadButton->setFocus();
    Undo();
    EXPECT_EQ(Rows(), 10);
    ExpectRow(9, "8", "2");
}

TEST_F(GesturesTest, ArrowKeysAndSpacePlaceAMarkerAndAPointOnTheExactPixel) {
    Load(SaveChart(folder, "chart.bmp"));
    MoveOnView(100, 100);
    form().PaintBox1->setFocus();
    QWidget* box = form().PaintBox1;
    for (int i = 0; i < 3; ++i) {
        Key(box, Qt::Key_Right);
    }
    Key(box, Qt::Key_Down, Qt::ShiftModifier);
    Key(box, Qt::Key_Down, Qt::ShiftModifier);
    Key(box, Qt::Key_Left);
    EXPECT_EQ(window->MouseX(), 102);
    EXPECT_EQ(window->MouseY(), 120);

    AnswerNextModal(ExpectedModal::Dialog("TAxleForm"), [](QWidget* dialog) {
        dialog->findChild<QRadioButton*>("xMin")->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    Key(box, Qt::Key_Space);
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, 102);
    EXPECT_EQ(window->CalibrationRecord().yMinPixel, -1);

    SetMarker("xMax", 202, 0);
    SetMarker("yMin", 0, 220);
    SetMarker("yMax", 0, 120);
    form().xmax->setText("100");
    form().ymax->setText("100");
    form().DataSet->setChecked(true);
    // A click on the view gives it the keyboard. (Only a click from the platform moves the
    // focus, and QTest's click is one.)
    Activate();
    form().LoadButton->setFocus();
    MoveOnView(150, 170);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(150, 170));
    EXPECT_TRUE(box->hasFocus());
    ExpectRow(1, "48", "50");
    Key(box, Qt::Key_Up, Qt::ShiftModifier);
    Key(box, Qt::Key_Right);
    EXPECT_EQ(form().xValue->text(), "49");
    EXPECT_EQ(form().yValue->text(), "60");
    Key(box, Qt::Key_Space);
    ExpectRow(2, "49", "60");
    // The pointer stops at the view's edge.
    for (int i = 0; i < 20; ++i) {
        Key(box, Qt::Key_Up, Qt::ShiftModifier);
    }
    EXPECT_EQ(window->MouseY(), 0);
    EXPECT_EQ(window->MouseX(), 151);
}

TEST_F(GesturesTest, TheViewScrollsToKeepAKeyboardPointerInSight) {
    LoadAndSettle(SavePicture(MakeColouredPicture(3000, 2000), "large.bmp"));
    // Ten pixels right of this the pointer comes within 20 pixels of the view's right edge.
    const int width = view().viewport()->width();
    const int x = width - 15;
    MoveOnView(x - 10, 50);
    form().PaintBox1->setFocus();
    Key(form().PaintBox1, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window->MouseX(), x);
    EXPECT_EQ(view().Position(), QPoint(x + 20 - width, 0));
    EXPECT_EQ(Grab(form().MagniGlass).pixelColor(36 + 10, 35 - 10), PixelColour(x + 5, 50 - 5));
}

} // namespace
