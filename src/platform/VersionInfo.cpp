/*
 * Tells the version compiled into the program, the path of its executable and the day a file was
 * last modified.
 */
#include "platform/VersionInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace platform {

std::optional<TVersionRecord> ProgramVersion() {
#if defined(ZELMORA_VERSION_MAJOR) && defined(ZELMORA_VERSION_MINOR)
    return TVersionRecord{ZELMORA_VERSION_MAJOR, ZELMORA_VERSION_MINOR};
#else
    return std::nullopt;
#endif
}

QString ExeName() {
    // Needs the application object to exist already.
    return QCoreApplication::applicationFilePath();
}

std::optional<QDate> FileDate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return std::nullopt;
    }
    // Local time decides the day: 23:30 UTC is already the next date at UTC+1.
    const QDateTime modified = info.lastModified().toLocalTime();
    if (!modified.isValid()) {
        return std::nullopt;
    }
    return modified.date();
}

} // namespace platform
