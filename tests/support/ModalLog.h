#pragma once

#include <QStringList>
#include <QTimer>

// While it lives, every message box that opens is answered with its default button and its text
// kept, so a test can tell how many boxes a handler showed, and that it showed none. Other modal
// windows (file dialogs) are left to the answers a test arms for them.
class ModalLog {
public:
    ModalLog();
    const QStringList& Texts() const { return texts; }

private:
    QTimer timer;
    QStringList texts;
};
