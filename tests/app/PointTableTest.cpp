#include "PointTable.h"
#include "SeriesList.h"

#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <utility>
#include <vector>

namespace {

class PointTableTest : public WindowTest {
protected:
    void ExpectRow(int row, const char* x, const char* y) {
        EXPECT_EQ(Cell(0, row), x) << "row " << row;
        EXPECT_EQ(Cell(1, row), y) << "row " << row;
    }
};

TEST_F(PointTableTest, DataClicksFillTheFirstFreeRowAndGrowByOne) {
    CalibrateTenByTen();
    ClickPoint(1, 2);
    EXPECT_EQ(form().DataGrid->RowCount(), 2);
    ExpectRow(1, "1", "2");
    ClickPoint(3, 4);
    EXPECT_EQ(form().DataGrid->RowCount(), 3);
    ExpectRow(2, "3", "4");
    for (int a = 5; a <= 7; ++a) {
        ClickPoint(a, a);
    }
    EXPECT_EQ(form().DataGrid->RowCount(), 6);
    // Deleting the x of row 2 frees it: the next click refills it and overwrites its old y.
    form().DataGrid->SetCells(0, 2, "");
    ClickPoint(8, 9);
    EXPECT_EQ(form().DataGrid->RowCount(), 6);
    ExpectRow(2, "8", "9");
    // A row whose x holds a single space is not free; one with only an empty y is not either.
    form().DataGrid->SetCells(0, 3, " ");
    form().DataGrid->SetCells(1, 4, "");
    ClickPoint(2, 2);
    EXPECT_EQ(form().DataGrid->RowCount(), 7);
    ExpectRow(3, " ", "5");
    ExpectRow(6, "2", "2");
}

TEST_F(PointTableTest, ClicksInScaleEntryOrWithoutCalibrationNeverTouchTheTable) {
    CalibrateTenByTen();
    form().xmax->setText("0"); // equal x values: not usable
    ClickPoint(1, 1);
    ExpectRow(1, "", "");
    form().xmax->setText("10");
    form().AxisSet->setChecked(true);
    RejectNextModal(ExpectedModal::Dialog("TAxleForm"));
    ClickPoint(1, 1);
    ExpectRow(1, "", "");
    EXPECT_EQ(form().DataGrid->RowCount(), 2);
}

TEST_F(PointTableTest, EraseAsksAndOnYesLeavesTheHeaderAndOneEmptyRow) {
    CalibrateTenByTen();
    for (int a = 0; a < 10; ++a) {
        ClickPoint(a, 1);
    }
    ASSERT_EQ(form().DataGrid->RowCount(), 11);

    PressButtonOfNextModal(ExpectedModal::MessageBox("Bizosan töröljem"), "Nem");
    QTest::mouseClick(form().EraseButton, Qt::LeftButton);
    EXPECT_EQ(LastModalText(), "Bizosan töröljem az adatokat?");
    EXPECT_EQ(form().DataGrid->RowCount(), 11);

    QString caption;
    AnswerNextModal(ExpectedModal::MessageBox("Bizosan töröljem"), [&caption](QWidget* box) {
        caption = box->windowTitle();
        ClickButtonIn(box, "Igen");
    });
    QTest::mouseClick(form().EraseButton, Qt::LeftButton);
    EXPECT_EQ(caption, "Zelmora");
    EXPECT_EQ(form().DataGrid->RowCount(), 2);
    ExpectRow(0, "x", "y");
    ExpectRow(1, "", "");
    ClickPoint(4, 4);
    ExpectRow(1, "4", "4");
}

TEST_F(PointTableTest, DeleteClearsTheSelectedCellsAndCtrlCCopiesThemAsText) {
    CalibrateTenByTen();
    ClickPoint(1, 2);
    ClickPoint(3, 4);
    ClickPoint(5, 6);
    TStringGrid& grid = *form().DataGrid;
    grid.setFocus();
    grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1\t2\n3\t4\n");

    grid.clearSelection();
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 0), true);
    QTest::keyClick(&grid, Qt::Key_Delete);
    ExpectRow(2, "", "4");
    ClickPoint(7, 8);
    ExpectRow(2, "7", "8");
}

TEST_F(PointTableTest, TypingReplacesACellAndEscapeCancelsAnEdit) {
    TStringGrid& grid = *form().DataGrid;
    grid.SetCells(0, 1, "12");
    grid.setFocus();
    grid.setCurrentCell(0, 0);
    QTest::keyClick(&grid, Qt::Key_3);
    // The first key opened the editor, which now has the focus.
    ASSERT_NE(QApplication::focusWidget(), &grid);
    QTest::keyClicks(QApplication::focusWidget(), ",5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits from a queued call
    EXPECT_EQ(Cell(0, 1), "3,5");

    grid.setCurrentCell(0, 0);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "99");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(0, 1), "3,5");
}

// A text typed into a cell is one undo step like a click, and it ends what could be redone: a
// redo would write the point taken back over the typed text.
TEST_F(PointTableTest, ATypedTextIsAnUndoStepAndEndsWhatCouldBeRedone) {
    CalibrateTenByTen();
    SetRows({{"1", "2"}, {"", ""}});
    ClickPoint(7, 8); // into the free row 2
    ExpectRow(2, "7", "8");
    Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier);
    ExpectRow(2, "", "");

    TypeIntoCell(0, 2, Qt::Key_9);
    ExpectRow(2, "9", "");

    Key(form().LoadButton, Qt::Key_Y, Qt::ControlModifier);
    ExpectRow(2, "9", "");
    Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier);
    ExpectRow(2, "", "");
    Key(form().LoadButton, Qt::Key_Y, Qt::ControlModifier);
    ExpectRow(2, "9", "");
    ExpectRow(1, "1", "2");
}

TEST_F(PointTableTest, AClickOnThePictureKeepsTheTextBeingTyped) {
    CalibrateTenByTen();
    TStringGrid& grid = *form().DataGrid;
    grid.setFocus();
    grid.setCurrentCell(0, 0);
    QTest::keyClick(&grid, Qt::Key_9);
    ASSERT_NE(QApplication::focusWidget(), &grid);
    ClickPoint(3, 4);
    ExpectRow(1, "9", "");
    ExpectRow(2, "3", "4");
}

// The table's menu sorts the rows by x: numbers by value (equal ones in their order), then texts
// that are no number, then the free rows, where the next click goes. One undo step.
TEST_F(PointTableTest, SortByXFromTheTablesMenuIsOneUndoStep) {
    CalibrateTenByTen();
    const TableRows before{{"5", "1"},  {"", "7"},  {"abc", "2"},
                           {"-1", "3"}, {"5", "0"}, {"10", "4"}};
    SetRows(before);
    auto rows = [&] {
        TableRows shown;
        for (int r = 1; r < form().DataGrid->RowCount(); ++r) {
            shown.emplace_back(Cell(0, r), Cell(1, r));
        }
        return shown;
    };
    const TableRows sorted{{"-1", "3"}, {"5", "1"},   {"5", "0"},
                           {"10", "4"}, {"abc", "2"}, {"", "7"}};
    ChooseInMenu(form().DataGrid->viewport(), QPoint(20, 20), QStringLiteral("Rendezés x szerint"));
    EXPECT_EQ(rows(), sorted);
    Key(form().PaintBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(), before);
    Key(form().PaintBox1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(rows(), sorted);
    ClickPoint(2, 2);
    EXPECT_EQ(form().DataGrid->RowCount(), 7);
    ExpectRow(6, "2", "2");
}

TEST_F(PointTableTest, ClosingWithUnsavedPointsAsksFirst) {
    // An empty table closes without a question.
    EXPECT_TRUE(window->close());
    window->show();

    CalibrateTenByTen();
    ClickPoint(1, 1);
    PressButtonOfNextModal(ExpectedModal::MessageBox("A táblázatban mentetlen"), "Nem");
    EXPECT_FALSE(window->close());
    EXPECT_EQ(LastModalText(), "A táblázatban mentetlen pontok vannak. Biztosan kilép?");
    EXPECT_TRUE(window->isVisible());

    PressButtonOfNextModal(ExpectedModal::MessageBox("A táblázatban mentetlen"), "Igen");
    EXPECT_TRUE(window->close());
}

// The clipboard is no store: the next copy replaces it (here the fit's coefficients), and on X11
// without a clipboard manager it goes when the program ends.
TEST_F(PointTableTest, PointsCopiedToTheClipboardAreStillUnsavedOnClose) {
    CalibrateTenByTen();
    ClickPoint(1, 2);
    ClickPoint(3, 4);
    ClickPoint(5, 7);
    form().PolinomDegree->setCurrentIndex(0);
    {
        ModalLog boxes;
        QTest::mouseClick(form().ClipboardButton, Qt::LeftButton);
        QTest::mouseClick(form().CreateFunctionButton, Qt::LeftButton);
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
    ASSERT_FALSE(window->FitX().empty());
    PressButtonOfNextModal(ExpectedModal::MessageBox("A táblázatban mentetlen"), "Nem");
    EXPECT_FALSE(window->close());
    EXPECT_EQ(LastModalText(), "A táblázatban mentetlen pontok vannak. Biztosan kilép?");
}

// The point table over a grid of its own, with every RowsChanged it tells kept.
class PointTableChangeTest : public ::testing::Test {
protected:
    PointTableChangeTest() {
        grid.SetColCount(2);
        grid.SetRowCount(2);
        grid.SetCells(0, 0, "x");
        grid.SetCells(1, 0, "y");
        QObject::connect(&table, &PointTable::RowsChanged,
                         [this](int first, int last) { told.emplace_back(first, last); });
    }
    // What was told since the last call.
    std::vector<std::pair<int, int>> Told() { return std::exchange(told, {}); }
    void ExpectRow(int row, const char* x, const char* y) {
        EXPECT_EQ(grid.Cells(0, row), x) << "row " << row;
        EXPECT_EQ(grid.Cells(1, row), y) << "row " << row;
    }

    using Rows = std::vector<std::pair<int, int>>;
    TStringGrid grid;
    SeriesList series{grid};
    PointTable& table = series.Current();
    Rows told;
};

TEST_F(PointTableChangeTest, EachChangeTellsTheRowsItTouchedOnce) {
    table.AddPoint({1, 2});
    EXPECT_EQ(Told(), Rows({{1, 1}}));
    table.AddPoint({3, 4});
    EXPECT_EQ(Told(), Rows({{2, 2}}));
    // A cell edit by the user tells its row.
    grid.SetCells(1, 2, "7");
    EXPECT_EQ(Told(), Rows({{2, 2}}));
    table.AddPoints({{5, 5}, {6, 6}, {7, 7}});
    EXPECT_EQ(Told(), Rows({{3, 5}}));
    series.Undo();
    EXPECT_EQ(Told(), Rows({{3, 5}}));
    EXPECT_EQ(table.RowCount(), 3);
    series.Redo();
    EXPECT_EQ(Told(), Rows({{3, 5}}));
    table.Erase();
    EXPECT_EQ(Told(), Rows({{1, 5}}));
    EXPECT_EQ(table.RowCount(), 2);
    series.Undo();
    EXPECT_EQ(Told(), Rows({{1, 5}}));
    ExpectRow(2, "3", "7");
    ExpectRow(5, "7", "7");
    // The rows the undo brought back are not free: the next point goes to a new row.
    table.AddPoint({8, 8});
    EXPECT_EQ(Told(), Rows({{6, 6}}));
    ExpectRow(6, "8", "8");
}

TEST_F(PointTableChangeTest, AnUndoneEraseBringsBackEveryTextAsItWas) {
    // Texts of every kind: empty cells, non-ASCII ones, and long ones (300 bytes, 400 in UTF-8).
    const std::vector<std::pair<QString, QString>> rows = {
        {"1,5", "hő"},   {"", "7"}, {"1;2", ""},
        {" ", "\u20ac"}, {"", ""},  {QString(300, QLatin1Char('a')), QString(200, QChar(0x151))},
        {"x", "y"},
    };
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        grid.SetCells(0, static_cast<int>(r) + 1, rows[r].first);
        grid.SetCells(1, static_cast<int>(r) + 1, rows[r].second);
    }
    table.Erase();
    ASSERT_EQ(table.RowCount(), 2);
    series.Undo();
    ASSERT_EQ(table.RowCount(), static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(grid.Cells(0, static_cast<int>(r) + 1), rows[r].first) << "row " << r + 1;
        EXPECT_EQ(grid.Cells(1, static_cast<int>(r) + 1), rows[r].second) << "row " << r + 1;
    }
    series.Redo();
    EXPECT_EQ(table.RowCount(), 2);
    ExpectRow(1, "", "");
}

TEST_F(PointTableChangeTest, UndoKeepsTheLatestStepsUpToItsLimit) {
    constexpr int kLimit = static_cast<int>(SeriesList::kUndoLimit);
    for (int i = 0; i <= kLimit; ++i) {
        table.AddPoint({float(i), 1});
    }
    ASSERT_EQ(table.RowCount(), kLimit + 2);
    for (int i = 0; i <= kLimit; ++i) {
        series.Undo();
    }
    // The first click fell off the stack: it stays.
    EXPECT_EQ(table.RowCount(), 2);
    ExpectRow(1, "0", "1");
}

TEST_F(PointTableChangeTest, PointsAddedTogetherFillTheFreeRowsFirstAndUndoAsOneStep) {
    table.AddPoints({{1, 1}, {2, 2}, {3, 3}});
    ASSERT_EQ(table.RowCount(), 4);
    grid.SetCells(0, 2, "");
    table.AddPoints({{8, 8}, {9, 9}});
    EXPECT_EQ(table.RowCount(), 5);
    ExpectRow(2, "8", "8");
    ExpectRow(4, "9", "9");
    series.Undo();
    EXPECT_EQ(table.RowCount(), 4);
    ExpectRow(2, "", "2");
    ExpectRow(3, "3", "3");
    series.Undo();
    EXPECT_EQ(table.RowCount(), 2);
    ExpectRow(1, "", "");
    series.Redo();
    ExpectRow(3, "3", "3");
    // A new step drops the one taken back: redo has nothing left to do.
    table.AddPoint({4, 4});
    series.Redo();
    EXPECT_EQ(table.RowCount(), 5);
    ExpectRow(2, "2", "2");
    ExpectRow(4, "4", "4");
}

} // namespace
