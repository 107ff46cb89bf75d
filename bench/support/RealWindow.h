#pragma once

#include <QPoint>
#include <QString>

class TDiagramForm;

// The point, in window coordinates, of the white picture view whose pixel on the X server shows
// that a frame of the window has arrived; right for any main window once one has been shown.
QPoint ViewProbe(TDiagramForm& window);

// Shows the window and returns once its first frame is on the X server: the pixel at ViewProbe read
// back from the server (see WaitForFrame).
void ShowAndWaitForFirstFrame(TDiagramForm& window);
