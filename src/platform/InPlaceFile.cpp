/*
 * Opens a device, pipe or file for writing where it stands, then pushes bytes into its descriptor
 * without ever blocking in the system call. The open sets O_NONBLOCK, and the write loop relies on
 * it: a full pipe returns EAGAIN, which leads into a nested event loop until the descriptor is
 * writable, the stall timer fires or the program quits. Failures come back as false with a reason
 * text.
 */
#include "platform/InPlaceFile.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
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

// Starts at 1 because an ordinary quit ends the loop with 0, which must not pass for Writable.
enum class Wait { Writable = 1, Stalled, Ended };

// Runs the program's events, the user's input held back, until the descriptor takes data again,
// for kWriteStallSeconds at most.
Wait WaitUntilWritable(int descriptor) {
    QEventLoop loop;
    QSocketNotifier writable(descriptor, QSocketNotifier::Write);
    QObject::connect(&writable, &QSocketNotifier::activated, &loop,
                     [&loop] { loop.exit(int(Wait::Writable)); });
    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&loop] { loop.exit(int(Wait::Stalled)); });
    stall.start(platform::kWriteStallSeconds * 1000);
    // The program quitting ends every event loop with a code of its own.
    const int result = loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result == int(Wait::Writable) || result == int(Wait::Stalled) ? Wait(result)
                                                                         : Wait::Ended;
}

} // namespace

namespace platform {

bool OpenInPlaceForWriting(QFile& file, QString& reason) {
    const QByteArray path = QFile::encodeName(file.fileName());
    int descriptor = -1;
    do {
        descriptor =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // Saved first, since the stat in IsNamedPipe may overwrite errno.
        const int error = errno;
        // Opened without waiting, a named pipe that no program has open for reading gives ENXIO.
        reason = error == ENXIO && IsNamedPipe(path)
                     ? QStringLiteral("a csövet egy program sem nyitotta meg olvasásra")
                     : SystemReason(error);
        return false;
    }
    // On success the file owns the descriptor and closes it; after a failure it is still ours to
    // close.
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(descriptor);
        return false;
    }
    return true;
}

bool WriteWithoutBlocking(QFile& file, std::string_view bytes, QString& reason) {
    const int descriptor = file.handle();
    // A write may take only part: if 65536 of 100000 bytes go, the next round offers the remaining
    // 34464.
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(std::size_t(written));
            continue;
        }
        // A write that takes nothing yet reports no error counts as EIO, so the loop cannot spin
        // on it.
        const int error = written < 0 ? errno : EIO;
        if (error == EINTR) {
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK) {
            reason = SystemReason(error);
            return false;
        }
        // Each wait starts a new timer, so the limit applies to one stall, not to the whole write.
        switch (WaitUntilWritable(descriptor)) {
        case Wait::Writable:
            break;
        case Wait::Stalled:
            reason = QStringLiteral("az olvasója %1 másodpercig nem vett át adatot; a mentés "
                                    "félbeszakadt")
                         .arg(kWriteStallSeconds);
            return false;
        case Wait::Ended:
            reason = QStringLiteral("a program kilépett, a mentés félbeszakadt");
            return false;
        }
    }
    return true;
}

} // namespace platform
