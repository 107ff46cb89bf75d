/*
 * Runs real message boxes and file dialogs against the queue of modal answers and checks which
 * answer acts on which modal. An answer is queued before the exec() it is meant for, because
 * exec() holds the test until the modal closes and the answer has to act from inside it. Where a
 * failure is the expected result, CapturedFailures takes the place of the reporter, so the texts
 * can be compared instead of failing the test.
 */
#include "support/ModalAnswer.h"
#include "support/ModalLog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps what the watch reports instead of failing the test, while it lives.
class CapturedFailures {
public:
    // The reporter keeps a pointer to this object. texts is declared before previous, so it
    // already exists when the reporter is installed.
    CapturedFailures()
        : previous(WatchModals([this](const QString& failure) { texts << failure; })) {}
    // The former reporter is back before texts is destroyed, so no report can reach a dead list.
    ~CapturedFailures() { WatchModals(previous); }

    QStringList texts;

private:
    std::function<void(const QString&)> previous;
};

// Returns once something has closed the box: an answer, a log or the watch.
int ShowBox(const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Zelmora"), text, QMessageBox::Ok);
    return box.exec();
}

TEST(ModalAnswer, EachAnswerActsOnItsOwnModalInTheOrderTheyOpen) {
    QStringList acted;
    AnswerNextModal(ExpectedModal::FileDialog(), [&](QWidget* modal) {
        acted << QStringLiteral("file dialog");
        static_cast<QDialog*>(modal)->reject();
    });
    // The expected text is a part of the box's text: "Második" is meant for "Második doboz".
    AnswerNextModal(ExpectedModal::MessageBox(QStringLiteral("Második")), [&](QWidget* modal) {
        acted << static_cast<QMessageBox*>(modal)->text();
        static_cast<QMessageBox*>(modal)->accept();
    });
    QFileDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ShowBox(QStringLiteral("Második doboz"));
    EXPECT_EQ(acted, QStringList({"file dialog", "Második doboz"}));
    // ShowBox's box is gone by now, so the text has to outlive its modal.
    EXPECT_EQ(LastModalText(), "Második doboz");
}

TEST(ModalAnswer, AFileIsChosenByItsTypedNameWhateverTheDialogHeldBefore) {
    QTemporaryDir folder;
    const QString earlier = folder.filePath("earlier.csv");
    const QString wanted = folder.filePath("wanted.csv");
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(folder.path());
    dialog.selectFile(earlier);
    // The file-name box has the keyboard when the answer comes: Qt's selectFile would then leave
    // the earlier name in it.
    AnswerNextModal(ExpectedModal::FileDialog(), [wanted](QWidget* modal) {
        modal->activateWindow();
        // A widget has the keyboard focus only in an active window, so the activation is awaited
        // before setFocus is checked. A failed ASSERT here leaves the lambda, not the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        ASSERT_TRUE(name->hasFocus());
        ChooseFileIn(static_cast<QFileDialog*>(modal), wanted);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles().join(' ').toStdString(), wanted.toStdString());
}

TEST(ModalAnswer, AModalNoAnswerIsForFailsAtOnceAndIsClosed) {
    CapturedFailures failures;
    {
        AnswerNextModal(ExpectedModal::FileDialog(), [](QWidget* modal) { modal->close(); });
        QElapsedTimer clock;
        clock.start();
        ShowBox(QStringLiteral("Váratlan"));
        // Closed before the deadline, so it was the mismatch that ended the box and not the time
        // limit.
        EXPECT_LT(clock.elapsed(), 1000 * kUnansweredSeconds);
    }
    ASSERT_EQ(failures.texts.size(), 1);
    EXPECT_EQ(failures.texts.first(),
              "A modal opened that no answer was meant for: QMessageBox \"Zelmora\": Váratlan (the "
              "next answer is for a file dialog)");
    // The message box did not use up the file dialog's answer, so it is still queued and makes the
    // second failure. This has to run while failures lives, or the test's own reporter would get
    // it.
    ExpectEveryAnswerUsed();
    ASSERT_EQ(failures.texts.size(), 2);
    EXPECT_EQ(failures.texts.last(), "An answer was queued for a file dialog, which never opened");
}

TEST(ModalAnswer, AModalTheAnswerLeavesOpenIsClosedAfterItsDeadline) {
    CapturedFailures failures;
    // The answer is used up but does nothing, so ShowBox returns when the watch closes the box.
    AnswerNextModal(ExpectedModal::MessageBox(), [](QWidget*) {});
    ShowBox(QStringLiteral("Nyitva hagyva"));
    ASSERT_EQ(failures.texts.size(), 1);
    EXPECT_TRUE(failures.texts.first().startsWith("A modal was left unanswered for 5 s"))
        << failures.texts.first().toStdString();
}

TEST(ModalAnswer, ALogTakesTheMessageBoxesNoAnswerIsFor) {
    ModalLog boxes;
    ShowBox(QStringLiteral("Egy"));
    // Queued after the first box has gone to the log. It goes before the log for "Kettő", and
    // "Három" falls to the log again.
    AcceptNextModal(ExpectedModal::MessageBox(QStringLiteral("Kettő")));
    ShowBox(QStringLiteral("Kettő"));
    ShowBox(QStringLiteral("Három"));
    EXPECT_EQ(boxes.Texts(), QStringList({"Egy", "Három"}));
}

} // namespace
