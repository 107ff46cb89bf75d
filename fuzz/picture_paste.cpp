// Pasting a picture on any bytes: the first byte chooses the clipboard type another program would
// offer (PNG, JPEG or BMP, the formats our own decoders read), the rest is what it offers, pasted
// through TPicture::LoadFromClipboard. A paste either gives a picture within the size limits or
// fails with a message and changes nothing; and it gives what a file of the same bytes gives when
// loaded: the same pixels in the same form, or the same reason for its refusal.
#include "FuzzCheck.h"
#include "core/Exception.h"
#include "platform/TPicture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdint>
#include <string>

namespace {

struct PastedType {
    const char* mimeType;
    const char* extension; // of a file holding the same bytes
};

// In a fixed order, so that a seed's first byte keeps its meaning.
constexpr PastedType kTypes[] = {{"image/png", "png"}, {"image/jpeg", "jpg"}, {"image/bmp", "bmp"}};

const QTemporaryDir& Folder() {
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zelmora-fuzz-XXXXXX"));
    return folder;
}

// Qt's image readers warn about every damaged file; at thousands of files a second that is noise.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The outcome of one load: the picture, or the reason after the name of what was refused.
struct Outcome {
    bool loaded = false;
    std::string reason;
};

bool WithinLimits(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= 32767 &&
           size.height() <= 32767 && qint64(size.width()) * size.height() <= (qint64(1) << 28);
}

template <typename Load> Outcome Attempt(const std::string& refused, Load&& load) {
    try {
        load();
    } catch (const zelmora::Exception& error) {
        const std::string& message = error.Message();
        FuzzCheck(message.rfind(refused, 0) == 0, "a refusal names what it refuses",
                  [&] { return Quoted(message); });
        return {false, message.substr(refused.size())};
    }
    return {true, {}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qInstallMessageHandler(Quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The clipboard needs the application object; it lives for the whole run.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0; // an empty offer: the file side says "a fájl üres", the paste "a kép üres"
    }
    const PastedType& type = kTypes[data[0] % std::size(kTypes)];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    auto* offer = new QMimeData;
    offer->setData(QString::fromLatin1(type.mimeType), bytes);
    QGuiApplication::clipboard()->setMimeData(offer);

    // What the paste gave; its pixels only where they are few, so that a large picture (a small
    // file can hold one of 16384 x 16384) is never held twice.
    constexpr qint64 kComparedPixels = qint64(1) << 22;
    Outcome paste;
    QSize pastedSize;
    qsizetype pastedHeld = 0;
    QImage pastedPixels;
    {
        TPicture pasted;
        paste = Attempt("A vágólapon lévő kép nem tölthető be: ", [&] {
            FuzzCheck(pasted.LoadFromClipboard(), "an offered picture is taken");
        });
        if (!paste.loaded) {
            FuzzCheck(pasted.Empty(), "a refused paste changes nothing");
        } else {
            pastedSize = QSize(pasted.Width(), pasted.Height());
            FuzzCheck(!pasted.Empty() && WithinLimits(pastedSize),
                      "a pasted picture has a size within the limits", [&] {
                          return std::to_string(pastedSize.width()) + " x " +
                                 std::to_string(pastedSize.height());
                      });
            pastedHeld = pasted.HeldBytes();
            if (qint64(pastedSize.width()) * pastedSize.height() <= kComparedPixels) {
                pastedPixels = pasted.ReadRgb(QRect(QPoint(0, 0), pastedSize));
            }
        }
    }

    const QString path =
        Folder().filePath(QStringLiteral("picture.") + QLatin1String(type.extension));
    {
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                  "the temporary picture file can be written");
        file.write(bytes);
    }
    TPicture loaded;
    const std::string name = "A(z) „" + path.toStdString() + "” kép nem tölthető be: ";
    const Outcome load = Attempt(name, [&] { loaded.LoadFromFile(path); });
    FuzzCheck(paste.loaded == load.loaded && paste.reason == load.reason,
              "a paste gives what the same file gives", [&] {
                  return "pasted: " +
                         (paste.loaded ? std::string("loaded") : Quoted(paste.reason)) +
                         ", file: " + (load.loaded ? std::string("loaded") : Quoted(load.reason));
              });
    if (paste.loaded) {
        const QSize loadedSize(loaded.Width(), loaded.Height());
        FuzzCheck(loadedSize == pastedSize && loaded.HeldBytes() == pastedHeld &&
                      (pastedPixels.isNull() ||
                       loaded.ReadRgb(QRect(QPoint(0, 0), loadedSize)) == pastedPixels),
                  "a pasted picture is the same file's picture");
    }
    return 0;
}
