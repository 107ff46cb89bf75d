#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// What the handlers need of the application object: modal message boxes with Windows-style flags
// and answer codes, the standard exception display, and the guard that keeps every exception
// from crossing the event loop.
class TApplication {
public:
    // Flags: buttons in the low nibble (MB_OK 0, MB_OKCANCEL 1, MB_YESNO 4), icon in 0xF0
    // (MB_ICONERROR 0x10, MB_ICONQUESTION 0x20, MB_ICONEXCLAMATION 0x30, MB_ICONINFORMATION 0x40).
    enum Flags {
        MB_OK = 0,
        MB_OKCANCEL = 1,
        MB_YESNO = 4,
        MB_ICONERROR = 0x10,
        MB_ICONQUESTION = 0x20,
        MB_ICONEXCLAMATION = 0x30,
        MB_ICONINFORMATION = 0x40
    };
    enum Answer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

    static int MessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);

    // The error box: the exception's message, captioned with the program's title.
    static void ShowException(QWidget* parent, const std::exception& error);

    // Runs a handler; an exception that leaves it is shown with ShowException and goes no
    // further.
    static void Guarded(QWidget* parent, const std::function<void()>& handler);

    // How long a hover hint stays up, for every widget under root.
    static void SetHintHidePause(QWidget* root, int milliseconds);
};
