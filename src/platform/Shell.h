#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// What ShellOpen hands the parsed address to.
using TShellHandler = std::function<void(const QUrl&)>;

namespace platform {

// Opens target with the desktop's program for its scheme: a web address in the browser, a
// "mailto:" address in the mail program. A failure is not reported.
void ShellOpen(const QString& target);

// Replaces the handler, QDesktopServices::openUrl unless replaced. Window tests put a recorder
// here so that no browser starts. Returns the handler it replaces.
TShellHandler SetShellHandler(TShellHandler handler);

} // namespace platform
