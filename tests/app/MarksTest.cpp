// The table's points marked on the picture and the markers drawn across it, through the real
// window: what the screen shows after each change, without a repaint asked for by the test.

#include "SeriesList.h"
#include "app/MarkLooks.h"
#include "app/TraceChart.h"
#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/WindowFixture.h"
#include "support/WorkedExampleSheet.h"
#include "ui_Diagram.h"

#include "core/Calibration.h"
#include "core/NumberText.h"
#include "platform/TClipboard.h"
#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

class MarksTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        LoadPicture(400, 300);
        CalibrateTenByTen();
    }
    void LoadPicture(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(Dark);
        const QString path = folder.filePath(QStringLiteral("dark-%1.bmp").arg(width));
        ASSERT_TRUE(picture.save(path));
        Load(path);
    }
    // What the screen shows of the view.
    QImage View() { return Shown(form().PaintBox1); }
};

TEST_F(MarksTest, AClickIsMarkedAtItsPixelAndTheMarkFollowsEveryChangeOfTheTable) {
    ClickPoint(3, 4);
    EXPECT_TRUE(ShowsMark(View(), TenByTenPixel(3, 4), Mark));

    // A new x typed into the row moves its mark to the new column at once; the edited cell is
    // selected, so the mark is the larger one.
    TypeIntoCell(0, 1, Qt::Key_5);
    ASSERT_EQ(Cell(0, 1), "5");
    QImage view = View();
    EXPECT_TRUE(Bare(view, TenByTenPixel(3, 4)));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(5, 4), SelectedMark));

    TStringGrid& grid = *form().DataGrid;
    Key(&grid, Qt::Key_Delete);
    ASSERT_EQ(Cell(0, 1), "");
    EXPECT_TRUE(Bare(View(), TenByTenPixel(5, 4)));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Cell(0, 1), "5");
    EXPECT_TRUE(ShowsMark(View(), TenByTenPixel(5, 4), SelectedMark));
    Key(&grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Bare(View(), TenByTenPixel(5, 4)));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    grid.clearSelection();

    // A second click adds its mark; erasing the table removes both, and its undo brings them
    // back.
    ClickPoint(1, 8);
    view = View();
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(5, 4), Mark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(1, 8), Mark));
    PressButtonOfNextModal(ExpectedModal::MessageBox("Bizosan töröljem"), "Igen");
    QTest::mouseClick(form().EraseButton, Qt::LeftButton);
    view = View();
    EXPECT_TRUE(Bare(view, TenByTenPixel(5, 4)));
    EXPECT_TRUE(Bare(view, TenByTenPixel(1, 8)));
    Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier);
    view = View();
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(5, 4), Mark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(1, 8), Mark));
}

// A click between the scale's whole values writes a point that reads back a hair beside the pixel
// clicked; the mark is still drawn on that pixel, not on its neighbour.
TEST_F(MarksTest, AClickBetweenWholeValuesIsMarkedAtTheClickedPixel) {
    ClickView(121, 150);
    ASSERT_EQ(Cell(0, 1), "2.1");
    ASSERT_EQ(Cell(1, 1), "5");
    const QImage view = View();
    EXPECT_TRUE(ShowsMark(view, QPoint(121, 150), Mark));
    EXPECT_FALSE(ShowsMark(view, QPoint(120, 150), Mark));
}

// Rows the fit would skip or reject have no mark, and neither has a point the calibration
// cannot place; the other rows keep theirs.
TEST_F(MarksTest, OnlyRowsThatReadAsPointsAreMarked) {
    SetRows(
        {{"1", "1"}, {"", "3"}, {"3", ""}, {" ", "5"}, {"5", "abc"}, {"2,5", "6"}, {"8abc", "8"}});
    const QImage view = View();
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(1, 1), Mark));
    // Where a reader that took a missing or rejected text for 0 would put its mark.
    EXPECT_TRUE(Bare(view, TenByTenPixel(0, 3)));
    EXPECT_TRUE(Bare(view, TenByTenPixel(3, 0)));
    EXPECT_TRUE(Bare(view, TenByTenPixel(0, 5)));
    EXPECT_TRUE(Bare(view, TenByTenPixel(5, 0)));
    EXPECT_TRUE(ShowsMark(view, {125, 140}, Mark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(8, 8), Mark));
}

TEST_F(MarksTest, TheMarksFollowTheCalibrationAndGoWithAnUnusableOne) {
    ClickPoint(5, 5);
    const struct {
        const char* name;
        std::function<void()> change;
        std::optional<QPoint> at;
    } steps[] = {
        {"a wider x scale", [&] { form().xmax->setText("20"); }, QPoint(125, 150)},
        {"equal x values", [&] { form().xmax->setText("0"); }, std::nullopt},
        {"the x scale back", [&] { form().xmax->setText("20"); }, QPoint(125, 150)},
        {"a logarithmic y from 0", [&] { QTest::mouseClick(form().yAxisLog, Qt::LeftButton); },
         std::nullopt},
        {"linear y again", [&] { QTest::mouseClick(form().yAxisLog, Qt::LeftButton); },
         QPoint(125, 150)},
        {"the x-maximum marker moved to column 300",
         [&] {
             form().AxisSet->setChecked(true);
             SetMarker("xMax", 300, 0);
             form().DataSet->setChecked(true);
         },
         QPoint(150, 150)},
    };
    QPoint last = TenByTenPixel(5, 5);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const QImage view = View();
        if (step.at) {
            EXPECT_TRUE(ShowsMark(view, *step.at, Mark));
            if (*step.at != last) {
                EXPECT_TRUE(Bare(view, last));
            }
            last = *step.at;
        } else {
            EXPECT_TRUE(Bare(view, last));
        }
    }
}

TEST_F(MarksTest, SelectedRowsHaveTheLargerMarkInAnotherColour) {
    ClickPoint(1, 1);
    ClickPoint(4, 4);
    ClickPoint(7, 7);
    TStringGrid& grid = *form().DataGrid;
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
    QImage view = View();
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(1, 1), Mark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(4, 4), SelectedMark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(7, 7), SelectedMark));
    grid.clearSelection();
    view = View();
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(4, 4), Mark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(7, 7), Mark));
}

// Every series is marked in its own colour, the current one's marks over the others'; only the
// current series' selected rows stand out.
TEST_F(MarksTest, EverySeriesIsMarkedInItsColourTheCurrentOnTop) {
    const std::vector<QRgb>& colours = SeriesList::MarkColours();
    ASSERT_GE(colours.size(), 8u);
    ASSERT_EQ(QColor(colours[0]), Mark.colour);
    ClickPoint(2, 2);
    ClickPoint(5, 5);
    Key(form().LoadButton, Qt::Key_N, Qt::ControlModifier);
    ClickPoint(5, 5);
    ClickPoint(8, 8);
    const MarkLook second{Mark.arm, QColor(colours[1])};
    QImage view = View();
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(2, 2), Mark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(5, 5), second));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(8, 8), second));
    window->Series().At(0).Grid().setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
    EXPECT_TRUE(ShowsMark(View(), TenByTenPixel(2, 2), Mark));

    Key(form().LoadButton, Qt::Key_PageUp, Qt::ControlModifier);
    view = View();
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(2, 2), SelectedMark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(5, 5), Mark));
    EXPECT_TRUE(ShowsMark(view, TenByTenPixel(8, 8), second));
    window->Series().At(0).Grid().clearSelection();
}

// On a picture larger than the view, a click on a row scrolls the view until the row's mark
// shows, with room around it; the mark is drawn at its picture pixel in the scrolled view.
TEST_F(MarksTest, AClickOnARowScrollsItsMarkIntoTheView) {
    LoadPicture(3000, 2000);
    QCoreApplication::processEvents(); // the scroll bars come from a queued call
    form().AxisSet->setChecked(true);
    Calibrate({{100, 0}, {2900, 0}, {0, 1900}, {0, 100}, "0", "10", "0", "10"});
    form().DataSet->setChecked(true);
    SetRows({{"1", "9"}, {"9", "1"}});
    const QPoint far(2620, 1720);
    TScrollView& scroll = *form().ScrollBox1;
    ASSERT_EQ(scroll.Position(), QPoint(0, 0));

    TStringGrid& grid = *form().DataGrid;
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(grid.currentRow(), 1);
    const QPoint position = scroll.Position();
    const QSize shown = scroll.viewport()->size();
    EXPECT_GE(far.x() - position.x(), 50);
    EXPECT_LE(far.x() - position.x(), shown.width() - 50);
    EXPECT_GE(far.y() - position.y(), 50);
    EXPECT_LE(far.y() - position.y(), shown.height() - 50);
    EXPECT_TRUE(ShowsMark(Shown(scroll.viewport()), far - position, SelectedMark));

    // A row whose mark is in sight already leaves the view where it is.
    SetRows({{"1", "9"}, {"9", "1"}, {"8,9", "1,1"}});
    const QRect next = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, next.center());
    ASSERT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(scroll.Position(), position);
}

TEST_F(MarksTest, ACurveTraceMarksEveryPointItAdds) {
    const QString path = folder.filePath("wave.bmp");
    ASSERT_TRUE(MakeTraceChart({{Wave, WaveFrom, WaveTo, Qt::red}}).save(path));
    Load(path);
    form().AxisSet->setChecked(true);
    Calibrate(
        {{ChartLeft, 0}, {ChartRight, 0}, {0, ChartBottom}, {0, ChartTop}, "0", "10", "0", "6"});
    form().DataSet->setChecked(true);
    ClickView(300, int(std::lround(Wave(300))), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_GT(form().DataGrid->RowCount(), 40);

    const QImage view = View();
    ASSERT_TRUE(window->ScaleIsValid());
    std::vector<QPoint> marks;
    for (int r = 1; r < form().DataGrid->RowCount(); ++r) {
        SCOPED_TRACE(r);
        const float x = static_cast<float>(zelmora::ParseNumber(Cell(0, r).toStdString()));
        const float y = static_cast<float>(zelmora::ParseNumber(Cell(1, r).toStdString()));
        std::int32_t column = 0;
        std::int32_t row = 0;
        ASSERT_TRUE(zelmora::ValueToNearestPixel(window->CalibrationRecord(), {false, false}, x, y,
                                                 column, row));
        marks.emplace_back(column, row);
    }
    for (const QPoint at : marks) {
        SCOPED_TRACE(at.x());
        EXPECT_TRUE(ShowsMark(view, at, Mark, marks));
    }
}

// In scale entry every set marker is a dotted line across the whole view (the x markers down
// their column, the y markers along their row), a marker at column 0 too; in data entry the
// picture is clean.
TEST_F(MarksTest, TheMarkersAreDottedLinesAcrossThePictureInScaleEntryOnly) {
    const QSize size = form().PaintBox1->size();
    ASSERT_GE(size.width(), 400);
    auto dotted = [](const QImage& view, QPoint at) {
        return view.pixelColor(at) ==
               ((at.x() + at.y()) % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white));
    };
    auto linesShown = [&](const QImage& view, const std::vector<int>& columns,
                          const std::vector<int>& rows) {
        for (const int c : columns) {
            for (int r = 0; r < size.height(); ++r) {
                if (!dotted(view, {c, r})) {
                    return false;
                }
            }
        }
        for (const int r : rows) {
            for (int c = 0; c < size.width(); ++c) {
                if (!dotted(view, {c, r})) {
                    return false;
                }
            }
        }
        return true;
    };
    QImage view = View();
    EXPECT_EQ(view.pixelColor(100, 50), Dark);
    EXPECT_EQ(view.pixelColor(250, 100), Dark);

    QTest::mouseClick(form().AxisSet, Qt::LeftButton);
    ASSERT_TRUE(form().AxisSet->isChecked());
    view = View();
    EXPECT_TRUE(linesShown(view, {100, 200}, {100, 200}));
    EXPECT_EQ(view.pixelColor(150, 150), Dark);
    EXPECT_EQ(view.pixelColor(101, 50), Dark);

    SetMarker("xMin", 0, 0);
    view = View();
    EXPECT_TRUE(linesShown(view, {0, 200}, {100, 200}));
    EXPECT_EQ(view.pixelColor(100, 50), Dark);
    // The ruler keeps its rule: a marker at column 0 has no triangle.
    EXPECT_NE(Grab(form().xAxis).pixelColor(form().yAxis->width(), 15), QColor(Qt::black));

    QTest::mouseClick(form().DataSet, Qt::LeftButton);
    view = View();
    for (const QPoint at : {QPoint(0, 50), QPoint(200, 50), QPoint(250, 100), QPoint(250, 200)}) {
        EXPECT_EQ(view.pixelColor(at), Dark) << at.x() << "," << at.y();
    }
    EXPECT_EQ(view.pixelColor(200, 350), QColor(Qt::white)) << "below the picture";
}

// The marks live on the view only: the exports and the fit of a table are the same with its
// marks drawn and with none (an unusable calibration), the magnifier shows the picture under a
// mark, and once the marks are gone the picture shows unchanged where they were.
TEST_F(MarksTest, ExportsFitAndMagnifierAreTheSameWithAndWithoutMarks) {
    struct Results {
        QByteArray csv;
        QByteArray sheet;
        QStringList memo;
        QByteArray coefficients;
        std::vector<float> fitX;
        std::vector<float> fitY;
    };
    const TableRows worked = {{"2,5", "10"}};
    const TableRows line = {{"0", "1"}, {"1", "3"}, {"2", "5"}};
    const QString biff = TClipboard::MimeTypes("Biff").first();
    int runs = 0;
    // Runs the exports and the fit; `look` checks the view once the line's rows are in the table.
    auto run = [&](const std::function<void()>& look) {
        Results results;
        SetRows(worked);
        ModalLog boxes;
        QTest::mouseClick(form().ClipboardButton, Qt::LeftButton);
        results.sheet = QApplication::clipboard()->mimeData()->data(biff);
        SetRows(line);
        look();
        const QString path = folder.filePath(QStringLiteral("points%1.csv").arg(++runs));
        ChooseFileInNextDialog(path);
        QTest::mouseClick(form().SaveButton, Qt::LeftButton);
        results.csv = ReadAll(path);
        form().PolinomDegree->setCurrentIndex(0);
        QTest::mouseClick(form().CreateFunctionButton, Qt::LeftButton);
        results.memo = form().Memo1->toPlainText().split('\n');
        results.coefficients = QApplication::clipboard()->mimeData()->data(biff);
        results.fitX = window->FitX();
        results.fitY = window->FitY();
        EXPECT_TRUE(boxes.Texts().isEmpty());
        return results;
    };
    const QPoint mark = TenByTenPixel(2, 5);

    const Results withMarks = run([&] {
        ASSERT_TRUE(ShowsMark(View(), mark, Mark));
        MoveOnView(mark.x(), mark.y());
        // Picture pixel (x + 2, y + 1), on the mark's outline, lands on magnifier pixels (40..41,
        // 37..38), clear of the cross-hair.
        EXPECT_EQ(Grab(form().MagniGlass).pixelColor(41, 38), Dark);
    });
    form().xmax->setText("");
    const Results withoutMarks = run([&] { ASSERT_TRUE(Bare(View(), mark)); });

    const std::vector<std::uint8_t>& sheet = WorkedExampleSheet();
    EXPECT_EQ(withMarks.sheet.left(static_cast<qsizetype>(sheet.size())),
              QByteArray(reinterpret_cast<const char*>(sheet.data()),
                         static_cast<qsizetype>(sheet.size())));
    EXPECT_EQ(withMarks.csv, "x;y\r\n0;1\r\n1;3\r\n2;5\r\n");
    EXPECT_EQ(withMarks.sheet, withoutMarks.sheet);
    EXPECT_EQ(withMarks.csv, withoutMarks.csv);
    EXPECT_EQ(withMarks.memo, withoutMarks.memo);
    EXPECT_EQ(withMarks.coefficients, withoutMarks.coefficients);
    EXPECT_EQ(withMarks.fitX, withoutMarks.fitX);
    EXPECT_EQ(withMarks.fitY, withoutMarks.fitY);
}

} // namespace
