#pragma once

#include <QString>
#include <functional>

class QWidget;

// Answers the next modal window (a dialog or message box) that opens, from a timer, while the
// code under test waits in its nested event loop. The action receives the modal widget.
void AnswerNextModal(std::function<void(QWidget*)> action);

// A key typed into window goes to its focused control, as it would from the keyboard.
void PressKeyIn(QWidget* window, int key);

// Common answers.
void AcceptNextModal();                           // presses the default button (Enter)
void RejectNextModal();                           // Escape
void PressButtonOfNextModal(const QString& text); // the button whose text contains text
// Clicks the button of modal whose text (without '&') contains text; false when there is none.
bool ClickButtonIn(QWidget* modal, const QString& text);
// Chooses path in the next file dialog and accepts it.
void ChooseFileInNextDialog(const QString& path);

// The text of the last message box answered by the helpers above, for assertions.
QString LastModalText();
