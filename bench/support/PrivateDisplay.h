#pragma once

#include <QColor>
#include <QPoint>
#include <string>
#include <vector>

class QWidget;

// The benchmarks that measure the real window run it on an X server of their own: Xvfb on a free
// display number, with a session bus of its own as a desktop session has, both started once by
// the benchmark program and ended with it; the children it runs inherit them. Where Xvfb cannot be
// started, Qt's offscreen platform stands in and PlatformLabel says so, since its figures leave out
// the X server's part; it also says when there is no session bus.

// Starts the server and points this process (and its children) at it; call before QApplication.
void UsePrivateDisplay();

// "xcb, private Xvfb :N, private session bus" or "offscreen (fallback: ...)", for the benchmark
// output.
const std::string& PlatformLabel();

// Returns once the X server has handled every request this program sent before (a round trip on
// Qt's own connection, as XSync does); at once on the offscreen platform.
void SyncWithServer();

// Processes events until the window has painted and the pixel at `at` (window coordinates) has
// `colour` on the X server, read back from the server; on the offscreen platform until the window
// has painted.
void WaitForFrame(QWidget& window, QPoint at, QColor colour);

// Starts the program with the arguments (none: as a user starts it) on the private X server and
// returns the milliseconds from just before it is started until its first mapped window has
// `colour` at `at` (window coordinates) on the server, read back from the server through a
// connection of this function's own; the program is then ended. Negative when there is no X server,
// when the program could not be started, or when it ended or showed no such frame within ten
// seconds.
double MsToFirstFrame(const std::string& program, const std::vector<std::string>& arguments,
                      QPoint at, QColor colour);
