#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class TDiagramForm;

// The point, in window coordinates, of the white picture view whose pixel on the X server shows
// that a frame of the window has arrived; right for any main window once one has been shown.
QPoint ViewProbe(TDiagramForm& window);

// Shows the window and returns once its first frame is on the X server: the pixel at ViewProbe read
// back from the server (see WaitForFrame).
void ShowAndWaitForFirstFrame(TDiagramForm& window);

// The child process a memory benchmark starts, when argv names one: `--idle-window`, or
// `--window-peak FILE` (loaded as a drop loads it) or `--dialog-peak FILE` (through the open
// dialog). The real main window, with settings of a fresh run, is shown, the picture loaded and
// painted on the server; the child prints its peak resident KiB, or -1 if the picture did not
// load. Returns the child's exit code, or nothing when argv names no such child.
std::optional<int> RunWindowPeakChild(int argc, char** argv);
