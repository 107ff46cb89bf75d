#pragma once

#include "platform/Shell.h"

// Hands what ShellOpen opens to handler while it lives, so that no browser or mail program
// starts; when it goes, the handler it replaced is back.
class ScopedShellHandler {
public:
    explicit ScopedShellHandler(TShellHandler handler);
    ~ScopedShellHandler();
    ScopedShellHandler(const ScopedShellHandler&) = delete;
    ScopedShellHandler& operator=(const ScopedShellHandler&) = delete;

private:
    TShellHandler previous;
};
