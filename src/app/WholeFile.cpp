#include "WholeFile.h"

#include "core/Exception.h"
#include "platform/InPlaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

[[noreturn]] void ThrowNotWritable(const QString& path, const QString& reason) {
    throw zelmora::Exception(QStringLiteral("A(z) %1 fájl nem írható: %2")
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

// A short write is retried with the rest, so that a failure shows the system's reason.
bool WriteAllBytes(QFileDevice& file, const std::string& bytes) {
    const char* data = bytes.data();
    auto remaining = static_cast<qint64>(bytes.size());
    while (remaining > 0) {
        const qint64 written = file.write(data, remaining);
        if (written <= 0) {
            return false;
        }
        data += written;
        remaining -= written;
    }
    return true;
}

// A device or a pipe has no content to keep and cannot be replaced: it is written directly,
// without waiting for a reader that takes no data.
void WriteInPlace(const QString& path, const std::string& bytes) {
    QFile file(path);
    QString reason;
    if (!platform::OpenInPlaceForWriting(file, reason) ||
        !platform::WriteWithoutBlocking(file, bytes, reason)) {
        ThrowNotWritable(path, reason);
    }
}

} // namespace

namespace app {

void WriteWholeFile(const QString& path, const std::string& bytes) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        WriteInPlace(path, bytes);
        return;
    }
    QSaveFile file(path);
    // Unbuffered, so that every write error is seen here and not lost in the flush on commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (target.isFile() && target.isWritable()) {
            // Rewriting in place empties the earlier file first: not without room for the new.
            const QStorageInfo volume(target.absolutePath());
            if (volume.isValid() && volume.bytesAvailable() < qint64(bytes.size())) {
                ThrowNotWritable(path, QStringLiteral("nincs elég hely a lemezen"));
            }
            WriteInPlace(path, bytes);
            return;
        }
        ThrowNotWritable(path, file.errorString());
    }
    if (!WriteAllBytes(file, bytes)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        ThrowNotWritable(path, reason);
    }
    if (!file.commit()) {
        ThrowNotWritable(path, file.errorString());
    }
}

} // namespace app
