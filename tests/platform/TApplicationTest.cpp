/*
 * Checks the message boxes TApplication puts up, both for exceptions leaving a guarded handler and
 * for direct calls with button flags. Each test walks a table of rows and answers the box from
 * code. The answer is set up before the call that opens the box, because MessageBox can return its
 * code only once a button has been pressed.
 */
#include "platform/TApplication.h"

#include "core/Exception.h"
#include "support/ModalAnswer.h"

#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <new>

namespace {

TEST(TApplication, GuardedShowsWhatLeavesAHandlerAndStopsIt) {
    QWidget window;
    window.setWindowTitle("Zelmora");
    struct Row {
        const char* name;
        std::function<void()> handler;
        // The exact text of the box; empty for the thrown int, which carries no message but must
        // still bring up a box.
        const char* shown;
    };
    const Row rows[] = {
        {"our exception", [] { throw zelmora::Exception("Hibás érték!"); }, "Hibás érték!"},
        {"allocation failure", [] { throw std::bad_alloc(); }, "Nincs elég memória a művelethez."},
        {"anything else", [] { throw 42; }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both start at values the checks below reject, so a row fails if the answer never ran.
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        AnswerNextModal(ExpectedModal::MessageBox(QString::fromUtf8(row.shown)),
                        [&](QWidget* modal) {
                            caption = modal->windowTitle();
                            icon = static_cast<QMessageBox*>(modal)->icon();
                            ClickButtonIn(modal, "OK");
                        });
        EXPECT_NO_THROW(TApplication::Guarded(&window, row.handler));
        EXPECT_EQ(LastModalText(), QString::fromUtf8(row.shown));
        EXPECT_EQ(caption, "Zelmora");
        EXPECT_EQ(icon, QMessageBox::Critical);
    }
}

TEST(TApplication, MessageBoxAnswersWithWindowsCodes) {
    struct Row {
        int flags;
        // The button is found by its visible label, so a row pins wording and code together:
        // "Igen" must give IDYES.
        const char* press;
        int answer;
    };
    const Row rows[] = {
        {TApplication::MB_YESNO | TApplication::MB_ICONQUESTION, "Igen", TApplication::IDYES},
        {TApplication::MB_YESNO | TApplication::MB_ICONQUESTION, "Nem", TApplication::IDNO},
        {TApplication::MB_OK | TApplication::MB_ICONEXCLAMATION, "OK", TApplication::IDOK},
        {TApplication::MB_OKCANCEL, "Mégse", TApplication::IDCANCEL},
    };
    for (const Row& row : rows) {
        PressButtonOfNextModal(ExpectedModal::MessageBox("?"), QString::fromUtf8(row.press));
        EXPECT_EQ(TApplication::MessageBox(nullptr, "?", "Hiba", row.flags), row.answer)
            << row.press;
    }
}

} // namespace
