/*
 * Pushes a wait cursor onto Qt's override stack and pops it on destruction, if a GUI application
 * existed at construction.
 */
#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor()
    : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

BusyCursor::~BusyCursor() {
    if (shown_) {
        QGuiApplication::restoreOverrideCursor();
    }
}
