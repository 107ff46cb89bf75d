/*
 * Polls for an active message box every 5 ms, logs its text, then closes it.
 */
#include "support/ModalLog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

ModalLog::ModalLog() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        texts << box->text();
        if (QPushButton* button = box->defaultButton()) {
            button->click();
        } else {
            // Without a default button the box is still closed, so its caller goes on.
            box->reject();
        }
    });
    timer.start();
}
