/*
 * Parses an address leniently and passes it to one replaceable, process-wide handler; invalid
 * addresses are dropped.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <utility>

namespace platform {

namespace {

TShellHandler& Handler() {
    static TShellHandler handler = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return handler;
}

} // namespace

void ShellOpen(const QString& target) {
    const QUrl url(target, QUrl::TolerantMode);
    // An empty std::function would throw when called, so setting one turns opening off.
    if (url.isValid() && Handler()) {
        Handler()(url);
    }
}

TShellHandler SetShellHandler(TShellHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace platform
