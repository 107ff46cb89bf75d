// Picture loading on any bytes: the first byte chooses the file name's extension among every one
// the open dialog offers, the rest is the file, written to a temporary folder and loaded through
// TPicture::LoadFromFile. Every input either loads a picture within the size limits or fails with
// a message and leaves the picture empty; nothing crashes, hangs or reads out of bounds.
#include "FuzzCheck.h"
#include "core/Exception.h"
#include "platform/TPicture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdint>
#include <memory>

namespace {

// In a fixed order, so that a seed's first byte keeps its meaning; any further extension
// TPicture::LoadablePatterns offers on this machine (a Qt image format plug-in) follows them.
const char* const kExtensions[] = {"jpg", "jpeg", "bmp", "png", "gif", "pbm",
                                   "pgm", "ppm",  "xbm", "xpm", "cur", "ico"};

const QStringList& Extensions() {
    static const QStringList extensions = [] {
        QStringList list;
        for (const char* extension : kExtensions) {
            list << QString::fromLatin1(extension);
        }
        for (const QString& pattern : TPicture::LoadablePatterns()) {
            const QString extension = pattern.mid(2); // after "*."
            if (!list.contains(extension)) {
                list << extension;
            }
        }
        return list;
    }();
    return extensions;
}

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zelmora-fuzz-XXXXXX"));
    return folder;
}

// Qt's image readers warn about every damaged file; at thousands of files a second that is noise.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const QStringList& extensions = Extensions();
    const QString path =
        Folder().filePath(QStringLiteral("picture.") + extensions[data[0] % extensions.size()]);
    {
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                  "the temporary picture file can be written");
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    TPicture picture;
    try {
        picture.LoadFromFile(path);
    } catch (const zelmora::Exception& error) {
        FuzzCheck(!error.Message().empty(), "a failed load tells why");
        FuzzCheck(picture.Empty(), "a failed load leaves the picture empty");
        return 0;
    }
    FuzzCheck(!picture.Empty() && picture.Width() > 0 && picture.Height() > 0 &&
                  picture.Width() <= 32767 && picture.Height() <= 32767 &&
                  qint64(picture.Width()) * picture.Height() <= (qint64(1) << 28),
              "a loaded picture has a size within the limits", [&] {
                  return std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
              });
    return 0;
}
