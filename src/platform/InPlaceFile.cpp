/*
 * Opens the path as a raw non-blocking descriptor, makes that descriptor blocking again and hands
 * it to the QFile, which closes it from then on. Until that handover succeeds, each failure path
 * closes the descriptor itself and fills in the reason.
 */
#include "platform/InPlaceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool IsNamedPipe(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

namespace platform {

bool OpenInPlaceForWriting(QFile& file, QString& reason) {
    const QByteArray path = QFile::encodeName(file.fileName());
    int descriptor = -1;
    // A signal can interrupt the open before it completes; that is no failure, so it is tried
    // again.
    do {
        descriptor =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // Saved first, because the stat in IsNamedPipe may overwrite errno.
        const int error = errno;
        // Opened without waiting, a named pipe that no program has open for reading gives ENXIO.
        reason = error == ENXIO && IsNamedPipe(path)
                     ? QStringLiteral("a csövet egy program sem nyitotta meg olvasásra")
                     : SystemReason(error);
        return false;
    }
    // Clears only O_NONBLOCK and keeps the other status flags; otherwise a full pipe would fail
    // writes with EAGAIN.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        reason = SystemReason(errno);
        ::close(descriptor);
        return false;
    }
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(descriptor);
        return false;
    }
    return true;
}

} // namespace platform
