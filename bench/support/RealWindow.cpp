/*
 * Shows a main window and waits for its first frame by watching one pixel of PaintBox1 turn white.
 */
#include "RealWindow.h"

#include "Diagram.h"

#include "support/PrivateDisplay.h"
#include "ui_Diagram.h"

QPoint ViewProbe(TDiagramForm& window) {
    return window.Form().PaintBox1->mapTo(&window, QPoint(10, 10));
}

void ShowAndWaitForFirstFrame(TDiagramForm& window) {
    window.show();
    WaitForFrame(window, ViewProbe(window), Qt::white);
}
