#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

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
    RejectNextModal();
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

    PressButtonOfNextModal("Nem");
    QTest::mouseClick(form().EraseButton, Qt::LeftButton);
    EXPECT_EQ(LastModalText(), "Bizosan töröljem az adatokat?");
    EXPECT_EQ(form().DataGrid->RowCount(), 11);

    QString caption;
    AnswerNextModal([&caption](QWidget* box) {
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

TEST_F(PointTableTest, ClosingWithUnsavedPointsAsksFirst) {
    // An empty table closes without a question.
    EXPECT_TRUE(window->close());
    window->show();

    CalibrateTenByTen();
    ClickPoint(1, 1);
    PressButtonOfNextModal("Nem");
    EXPECT_FALSE(window->close());
    EXPECT_EQ(LastModalText(), "A táblázatban mentetlen pontok vannak. Biztosan kilép?");
    EXPECT_TRUE(window->isVisible());

    PressButtonOfNextModal("Igen");
    EXPECT_TRUE(window->close());
}

} // namespace
