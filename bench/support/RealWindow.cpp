/*
 * Shows the real main window in a child process and prints its peak memory. The wait for the first
 * frame rests on the pixel ViewProbe names. After it, a picture may be loaded by one of two
 * routes.
 */
#include "RealWindow.h"

#include "Diagram.h"

#include "platform/TPicture.h"
#include "support/PrivateDisplay.h"
#include "support/PrivateSettings.h"
#include "support/ProcessStatus.h"
#include "support/WindowDriver.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <cstdio>
#include <string>

QPoint ViewProbe(TDiagramForm& window) {
    return window.Form().PaintBox1->mapTo(&window, QPoint(10, 10));
}

void ShowAndWaitForFirstFrame(TDiagramForm& window) {
    window.show();
    WaitForFrame(window, ViewProbe(window), Qt::white);
}

std::optional<int> RunWindowPeakChild(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    const bool load = argc == 3 && (mode == "--window-peak" || mode == "--dialog-peak");
    // The idle mode ignores further arguments, while a load mode without exactly one file counts
    // as no child.
    if (mode != "--idle-window" && !load) {
        return std::nullopt;
    }
    QApplication application(argc, argv);
    const PrivateSettings settings;
    TDiagramForm window;
    ShowAndWaitForFirstFrame(window);
    if (load) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        if (mode == "--dialog-peak") {
            driver::LoadPicture(window, path);
        } else {
            window.OpenPictureFile(path);
        }
        if (window.Picture() == nullptr || window.Picture()->Empty()) {
            std::printf("-1\n");
            return 0;
        }
        // repaint() paints before it returns and the sync waits for the server, so the peak read
        // below includes this painting.
        window.repaint();
        SyncWithServer();
    }
    std::printf("%ld\n", StatusKiB("VmHWM"));
    return 0;
}
