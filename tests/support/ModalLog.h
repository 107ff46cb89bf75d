#pragma once

#include <QStringList>

class QMessageBox;

// While it lives, every message box that opens with no queued answer meant for it is answered
// with its default button and its text kept, so a test can tell how many boxes a handler showed,
// and that it showed none. Other modal windows (file dialogs) are left to the answers a test
// queues for them. The innermost of nested logs takes the boxes.
class ModalLog {
public:
    ModalLog();
    ~ModalLog();
    ModalLog(const ModalLog&) = delete;
    ModalLog& operator=(const ModalLog&) = delete;

    const QStringList& Texts() const { return texts; }
    // Keeps the box's text and presses its default button.
    void Take(QMessageBox* box);

private:
    QStringList texts;
    ModalLog* outer = nullptr;
};

// The log that takes message boxes now (null when none lives); makes log that one and returns
// the one before. Kept by the modal watch (ModalAnswer.cpp).
ModalLog* SwapActiveModalLog(ModalLog* log);
