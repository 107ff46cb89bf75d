#include "RealWindow.h"

#include "Diagram.h"

#include "support/PrivateDisplay.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>

QPoint ViewProbe(TDiagramForm& window) {
    return window.Form().PaintBox1->mapTo(&window, QPoint(10, 10));
}

void ShowAndWaitForFirstFrame(TDiagramForm& window) {
    window.show();
    WaitForFrame(window, ViewProbe(window), Qt::white);
}

void LoadThroughDialog(TDiagramForm& window, const QString& path) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&timer, path] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer.stop();
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    timer.start(1);
    window.LoadButtonClick();
}
