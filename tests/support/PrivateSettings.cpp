/*
 * Points both QSettings formats at a temporary folder, and back at the standard place afterwards.
 */
#include "support/PrivateSettings.h"

#include <QSettings>
#include <QStandardPaths>

PrivateSettings::PrivateSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
}

// QSettings cannot tell which path was set before, so the standard one is set. folder_ is deleted
// after this body, when nothing points to it any more.
PrivateSettings::~PrivateSettings() {
    const QString standard =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, standard);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, standard);
}
