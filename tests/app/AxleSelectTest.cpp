/*
 * Checks the dialog in which one of four axis ends is picked with a radio button. One test
 * compares the buttons and their tab order with a table, one the window's settings, and one runs
 * the dialog modally for each listed way to close it. That last test queues the user's action
 * first, then calls exec and reads the modal result and the chosen button from the closed form.
 */
#include "AxleSelect.h"
#include "FormFont.h"

#include "support/ModalAnswer.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The order of the rows matters as well as their values, because each button must follow the one
// before it in the focus chain.
struct Layout {
    const char* name;
    int left, top, width, height;
    const char* text;
};

// In tab order.
const Layout layout[] = {
    {"xMin", 16, 16, 113, 17, "x Minimum"}, {"xMax", 16, 40, 113, 17, "x Maximum"},
    {"yMin", 16, 64, 113, 17, "y Minimum"}, {"yMax", 16, 88, 113, 17, "y Maximum"},
    {"OKButton", 144, 16, 75, 25, "OK"},    {"CancelButton", 144, 48, 75, 25, "Elvet"},
};

TEST(AxleForm, ComponentsSitAndReadAsDesigned) {
    TAxleForm form(nullptr);
    const QWidget* previous = nullptr;
    for (const Layout& row : layout) {
        SCOPED_TRACE(row.name);
        const auto* button = form.findChild<QAbstractButton*>(row.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), &form);
        EXPECT_EQ(button->geometry(), QRect(row.left, row.top, row.width, row.height));
        EXPECT_EQ(button->text().toStdString(), row.text);
        // The first row has no predecessor, so six rows give five checks of the order.
        if (previous != nullptr) {
            EXPECT_EQ(previous->nextInFocusChain(), button);
        }
        previous = button;
    }
    EXPECT_TRUE(form.xMin->isChecked());
    EXPECT_TRUE(form.OKButton->isDefault());
    EXPECT_FALSE(form.CancelButton->isDefault());
}

TEST(AxleForm, WindowSettings) {
    TAxleForm form(nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(), "Skála kiválasztás");
    EXPECT_EQ(form.size(), QSize(231, 123));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.font().family().toStdString(), app::FormFamily().toStdString());
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.palette().color(form.backgroundRole()), form.palette().color(QPalette::Button));
}

// A way to close the dialog, with the result and the radio button expected afterwards.
struct Answer {
    const char* name;
    std::function<void(TAxleForm&)> act;
    int modalResult;
    // Object name of the one radio button that must be checked; the other three must not be.
    const char* checked;
};

const Answer answers[] = {
    {"Enter", [](TAxleForm& form) { PressKeyIn(&form, Qt::Key_Return); }, TAxleForm::mrOk, "xMin"},
    {"OK click", [](TAxleForm& form) { QTest::mouseClick(form.OKButton, Qt::LeftButton); },
     TAxleForm::mrOk, "xMin"},
    {"y Maximum, then Enter",
     [](TAxleForm& form) {
         QTest::mouseClick(form.yMax, Qt::LeftButton);
         PressKeyIn(&form, Qt::Key_Return);
     },
     TAxleForm::mrOk, "yMax"},
    {"Escape", [](TAxleForm& form) { PressKeyIn(&form, Qt::Key_Escape); }, TAxleForm::mrCancel,
     "xMin"},
    {"Elvet click",
     [](TAxleForm& form) {
         // The choice is changed before cancelling, which shows that cancelling reports mrCancel
         // but does not move the mark back to xMin.
         QTest::mouseClick(form.xMax, Qt::LeftButton);
         QTest::mouseClick(form.CancelButton, Qt::LeftButton);
     },
     TAxleForm::mrCancel, "xMax"},
    {"close box", [](TAxleForm& form) { form.close(); }, TAxleForm::mrCancel, "xMin"},
};

TEST(AxleForm, ModalResultOfEachWayToClose) {
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        TAxleForm form(nullptr);
        bool answered = false;
        // Queued before exec, which blocks until the form closes. Comparing the pointers makes
        // sure that this form was the one answered.
        AnswerNextModal(ExpectedModal::Dialog("TAxleForm"), [&](QWidget* modal) {
            answered = modal == &form;
            answer.act(form);
        });
        form.exec();
        EXPECT_TRUE(answered);
        EXPECT_EQ(form.ModalResult(), answer.modalResult);
        const QList<QRadioButton*> checked = {form.xMin, form.xMax, form.yMin, form.yMax};
        for (const QRadioButton* radio : checked) {
            // Both sides are booleans, so a button that is checked without being the expected one
            // fails too.
            EXPECT_EQ(radio->isChecked(), radio->objectName() == answer.checked)
                << radio->objectName().toStdString();
        }
    }
}

} // namespace
