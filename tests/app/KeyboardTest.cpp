/*
 * Drives the window by keyboard alone and checks where the focus lands, what the table holds and
 * which dialog opens. Tests place the focus with Focus or FocusCell, then Type sends the key to
 * whichever widget holds it at that moment. A key that moves the focus therefore also changes the
 * target of the next one.
 */
#include "support/WindowFixture.h"

#include "support/ClipboardTargets.h"
#include "support/ModalAnswer.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>

namespace {

class KeyboardTest : public WindowTest {
protected:
    // A key typed where the keyboard focus is now. The keyboard sends Shift+Tab as Backtab.
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Looked up on each call: while a cell is being edited, the editor and not the grid has
        // the focus and must get the key.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
    // The offscreen platform leaves the window inactive when a dialog over it closes.
    void Focus(QWidget* widget) {
        window->activateWindow();
        // Waits because QApplication::focusWidget() reports a widget only once its window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
    // Puts the grid's current cell on (col, row) of the table, row 0 being the header.
    void FocusCell(int col, int row) {
        // setCurrentCell takes the row first and doesn't count the header: cell (1, 2) becomes
        // setCurrentCell(1, 1).
        form().DataGrid->setCurrentCell(row - 1, col);
        Focus(form().DataGrid);
    }
};

TEST_F(KeyboardTest, TabAndShiftTabLeaveTheTableAndTheArrowsMoveInsideIt) {
    form().DataGrid->SetRowCount(3);
    const struct {
        const char* name;
        bool editing;
        Qt::KeyboardModifiers modifiers;
        QWidget* next;
    } rows[] = {
        {"Tab", false, Qt::NoModifier, form().SaveButton},
        {"Shift+Tab", false, Qt::ShiftModifier, form().xmax},
        {"Tab in an open edit", true, Qt::NoModifier, form().SaveButton},
        {"Shift+Tab in an open edit", true, Qt::ShiftModifier, form().xmax},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the cell for each case. Otherwise the 7 left by the third case would let the
        // fourth pass even if its edit were lost.
        form().DataGrid->SetCells(1, 2, QString());
        FocusCell(1, 2);
        if (row.editing) {
            // Typing a digit on the current cell opens its editor, which takes the focus.
            Type(Qt::Key_7);
            ASSERT_NE(QApplication::focusWidget(), form().DataGrid); // the cell editor
        }
        Type(row.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, row.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), row.next);
        // Leaving by Tab keeps an open edit, so the cell reads 7; without an edit it stays empty.
        EXPECT_EQ(Cell(1, 2), row.editing ? "7" : "");
    }

    // Walks a square: (0, 1) right to (1, 1), down to (1, 2), then left to (0, 2) and up to (0,
    // 1).
    FocusCell(0, 1);
    Type(Qt::Key_Right);
    Type(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form().DataGrid);
    EXPECT_EQ(form().DataGrid->currentColumn(), 1);
    EXPECT_EQ(form().DataGrid->currentRow() + 1, 2);
    Type(Qt::Key_Left);
    Type(Qt::Key_Up);
    EXPECT_EQ(form().DataGrid->currentColumn(), 0);
    EXPECT_EQ(form().DataGrid->currentRow() + 1, 1);
}

TEST_F(KeyboardTest, TabLeavesTheCoefficientListWithoutTypingIntoIt) {
    form().Memo1->setPlainText("2\n1");
    Focus(form().Memo1);
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form().CoeffOrder);
    Focus(form().Memo1);
    Type(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), form().Memo1);
    // A Tab taken as text would show up here as an extra character.
    EXPECT_EQ(form().Memo1->toPlainText(), "2\n1");
}

// What a press of the button shows: the kind of file dialog or the message box's text.
QString Describe(QWidget* modal) {
    if (const auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        return dialog->acceptMode() == QFileDialog::AcceptOpen ? "open dialog" : "save dialog";
    }
    if (const auto* box = qobject_cast<QMessageBox*>(modal)) {
        return box->text();
    }
    // Any other dialog gives its class name, so a failed comparison tells what opened instead.
    return modal->metaObject()->className();
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonAsSpaceDoes) {
    const struct {
        QPushButton* button;
        ExpectedModal opens;
        const char* shows;
    } rows[] = {
        {form().LoadButton, ExpectedModal::FileDialog(), "open dialog"},
        {form().SaveButton, ExpectedModal::FileDialog(), "save dialog"},
        {form().EraseButton, ExpectedModal::MessageBox(), "Bizosan töröljem az adatokat?"},
        {form().CreateFunctionButton, ExpectedModal::MessageBox(), "Túl kevés pont!"},
    };
    // Qt has separate key codes for the main Enter key and the keypad's, so both are tried beside
    // Space.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier, "Return"},
                {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
                {Qt::Key_Space, Qt::NoModifier, "Space"}};
    for (const auto& row : rows) {
        for (const auto& key : keys) {
            SCOPED_TRACE(row.button->objectName().toStdString() + " " + key.name);
            QString shown;
            // Set up before the key is sent, since the dialog opens and is answered while Type
            // runs. Rejecting it leaves the table as it was for the next key. If nothing opens,
            // `shown` stays empty and the comparison fails.
            AnswerNextModal(row.opens, [&shown](QWidget* modal) {
                shown = Describe(modal);
                static_cast<QDialog*>(modal)->reject();
            });
            Focus(row.button);
            Type(key.key, key.modifiers);
            EXPECT_EQ(shown.toStdString(), row.shows);
        }
    }

    // Known text goes in first, so the formats found afterwards must come from the key press.
    QApplication::clipboard()->setText("old");
    Focus(form().ClipboardButton);
    Type(Qt::Key_Return);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), CopyMimeTypes());
}

} // namespace
