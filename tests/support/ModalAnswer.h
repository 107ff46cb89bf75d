#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// Modal windows (dialogs and message boxes) are answered as a person answers them: the test
// queues an answer for the modal it expects, naming that modal, and the answer acts when that
// modal has opened and its nested event loop runs. Answers are used in the order they were
// queued, each on its own modal only. A modal that opens while no queued answer is meant for it
// (and no ModalLog takes it), or that an answer leaves open for kUnansweredSeconds, fails the
// running test with its class and text and is closed, so a test never hangs on it.
//
// The watch starts with the first answer queued; WatchModals starts it before any.

inline constexpr int kUnansweredSeconds = 5;

// The modal an answer is meant for.
class ExpectedModal {
public:
    // Qt's open or save dialog.
    static ExpectedModal FileDialog();
    // A message box whose text starts with textStart; any message box when it is empty.
    static ExpectedModal MessageBox(const QString& textStart = {});
    // A dialog of the named class: "TAxleForm" (the scale point dialog), "TAboutBox",
    // "QColorDialog".
    static ExpectedModal Dialog(const char* className);

    bool Matches(QWidget* modal) const;
    QString Describe() const;

private:
    enum class Kind { File, Box, Class };
    ExpectedModal(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    QString text_;
};

// Starts the watch, with how a failure of it is told: in a test, as a failure of the running
// test; when no reporter is given (a benchmark), on standard error, ending the process. Returns
// the reporter before.
std::function<void(const QString&)>
WatchModals(std::function<void(const QString&)> reportFailure = {});
// Fails the test for every queued answer whose modal never opened, and drops them.
void ExpectEveryAnswerUsed();

// Queues an answer: action receives the modal once it is open.
void AnswerNextModal(const ExpectedModal& expected, std::function<void(QWidget*)> action);

// Common answers.
void AcceptNextModal(const ExpectedModal& expected); // Enter in its focused control
void RejectNextModal(const ExpectedModal& expected); // Escape in its focused control
// Clicks the button whose text (without '&') contains text; fails when there is none.
void PressButtonOfNextModal(const ExpectedModal& expected, const QString& text);
// Types path into the next file dialog's file-name box and presses Return; fails unless the
// dialog then closes with exactly that file chosen (with the dialog's default extension added to
// a name that has none).
void ChooseFileInNextDialog(const QString& path);
// The same in an open file dialog.
void ChooseFileIn(QFileDialog* dialog, const QString& path);

// A key typed into window goes to its focused control, as it would from the keyboard.
void PressKeyIn(QWidget* window, int key);
// Clicks the button of modal whose text (without '&') contains text; false when there is none.
bool ClickButtonIn(QWidget* modal, const QString& text);
// The modal's class, title and text, as a failure names it.
QString DescribeModal(QWidget* modal);

// The text of the last message box answered (by a queued answer or a ModalLog), for assertions.
QString LastModalText();
