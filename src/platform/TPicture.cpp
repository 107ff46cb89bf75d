#include "platform/TPicture.h"

#include "core/Exception.h"
#include "platform/BmpDecoder.h"
#include "platform/BusyCursor.h"
#include "platform/JpegDecoder.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Pictures up to 16384 x 16384 load; wider or taller than 32767 pixels, or more than 2^28 pixels
// in all, are refused before their pixels are allocated. 2^28 pixels take 768 MiB as RGB888.
constexpr qint64 kMaxSide = 32767;
constexpr qint64 kMaxPixels = qint64(1) << 28;
// Qt's readers allocate through a limit of their own (128 MiB by default, too little for a
// 10000 x 8000 PNG decoded at 4 bytes per pixel). The widest format they decode into takes 8 bytes
// per pixel (16-bit PNG), so this lets every picture within the size rule through.
constexpr int kReaderAllocationLimitMiB = int(kMaxPixels * 8 / (1024 * 1024));

bool IsJpeg(const QByteArray& format) {
    return format == "jpg" || format == "jpeg";
}

// The formats our own decoders read, from a file or from the clipboard alike; Qt's readers read
// the others.
bool HasOwnDecoder(const QByteArray& format) {
    return IsJpeg(format) || format == "bmp";
}

// `picture` names what is refused: "A(z) „file” kép" or the pasted picture.
[[noreturn]] void RefusePicture(const QString& picture, const QString& reason) {
    throw zelmora::Exception(
        QStringLiteral("%1 nem tölthető be: %2.").arg(picture, reason).toStdString());
}

QString FilePicture(const QString& fileName) {
    return QStringLiteral("A(z) „%1” kép").arg(fileName);
}

[[noreturn]] void Refuse(const QString& fileName, const QString& reason) {
    RefusePicture(FilePicture(fileName), reason);
}

QString PastedPicture() {
    return QStringLiteral("A vágólapon lévő kép");
}

// Empty when the size is acceptable, the reason otherwise.
QString SizeProblem(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0) {
        return QStringLiteral("érvénytelen képméret (%1 × %2 képpont)").arg(width).arg(height);
    }
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        return QStringLiteral(
                   "a kép túl nagy (%1 × %2 képpont); a betölthető kép oldala legfeljebb "
                   "%3 képpont, területe legfeljebb 16384 × 16384 képpont")
            .arg(width)
            .arg(height)
            .arg(kMaxSide);
    }
    return {};
}

// `picture` names the picture in the message of a refusal, here and below.
void RefuseIfTooLarge(const QString& picture, qint64 width, qint64 height) {
    if (const QString problem = SizeProblem(width, height); !problem.isEmpty()) {
        RefusePicture(picture, problem);
    }
}

PixelStore Stored(QImage image, const QString& picture) {
    PixelStore pixels(std::move(image));
    if (pixels.Empty()) {
        RefusePicture(picture, PixelStore::NoMemoryReason());
    }
    return pixels;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::FILE* OpenForReading(const QString& fileName) {
    std::FILE* file = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (file == nullptr) {
        Refuse(fileName, QStringLiteral("a fájl nem nyitható meg (%1)")
                             .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return file;
}

// Our decoders (JPEG, BMP) read the header first, so that the size rule applies before any pixel
// memory is taken.
template <typename Decoder> PixelStore Decoded(std::FILE* file, const QString& picture) {
    Decoder decoder(file);
    if (!decoder.ReadHeader()) {
        RefusePicture(picture, decoder.Failure());
    }
    RefuseIfTooLarge(picture, decoder.Width(), decoder.Height());
    PixelStore pixels{decoder.Decode()};
    if (pixels.Empty()) {
        RefusePicture(picture, decoder.Failure());
    }
    return pixels;
}

// The picture in the bytes of the stream, read by our own decoder of the format.
PixelStore DecodedStream(const QByteArray& format, std::FILE* file, const QString& picture) {
    if (IsJpeg(format)) {
        return Decoded<JpegDecoder>(file, picture);
    }
    return Decoded<BmpDecoder>(file, picture);
}

PixelStore DecodedFile(const QString& fileName, const QByteArray& format) {
    const std::unique_ptr<std::FILE, FileCloser> file(OpenForReading(fileName));
    return DecodedStream(format, file.get(), FilePicture(fileName));
}

QString ReaderProblem(const QImageReader& reader, const QString& suffix) {
    const QString format = suffix.toUpper();
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("a fájl nem nyitható meg");
    case QImageReader::DeviceError:
        return QStringLiteral("hiba a fájl olvasása közben");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("a fájl tartalma nem %1 kép").arg(format);
    case QImageReader::InvalidDataError:
        return QStringLiteral("hibás vagy sérült %1 képadat").arg(format);
    default:
        return QStringLiteral("ismeretlen hiba (%1)").arg(reader.errorString());
    }
}

// A picture read by one of Qt's readers, in `format`: the size rule before decoding where the
// format tells the size in its header, and for a reader that cannot tell it, afterwards.
PixelStore ReadWithQt(QImageReader& reader, const QString& picture, const QString& format) {
    QImageReader::setAllocationLimit(kReaderAllocationLimitMiB);
    if (const QSize size = reader.size(); size.isValid()) {
        RefuseIfTooLarge(picture, size.width(), size.height());
    }
    QImage image = reader.read();
    if (image.isNull()) {
        RefusePicture(picture, ReaderProblem(reader, format));
    }
    RefuseIfTooLarge(picture, image.width(), image.height());
    return Stored(std::move(image), picture);
}

PixelStore LoadWithQt(const QString& fileName, const QString& suffix) {
    // The extension alone decides the format, as for JPEG: content in another format is an error.
    QImageReader reader(fileName, suffix.toLatin1());
    reader.setAutoDetectImageFormat(false);
    return ReadWithQt(reader, FilePicture(fileName), suffix);
}

// A file's bytes held in memory (offered by another program, or kept in a work file), read as the
// same file is: by our own decoder of the format or Qt's reader, with the same limits, checks and
// reasons.
PixelStore DecodedBytes(QByteArray& bytes, const QByteArray& format, const QString& picture) {
    if (bytes.isEmpty()) {
        RefusePicture(picture, QStringLiteral("a kép üres"));
    }
    if (!HasOwnDecoder(format)) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, format);
        return ReadWithQt(reader, picture, QString::fromLatin1(format));
    }
    const std::unique_ptr<std::FILE, FileCloser> file(
        fmemopen(bytes.data(), static_cast<std::size_t>(bytes.size()), "rb"));
    if (file == nullptr) {
        RefusePicture(picture, PixelStore::NoMemoryReason());
    }
    return DecodedStream(format, file.get(), picture);
}

// The picture format of a clipboard type: the formats we decode ourselves by their own types,
// whether or not Qt has a reader for them too; empty when no reader takes it.
QByteArray PastedFormat(const QString& type) {
    if (type == QLatin1String("image/jpeg")) {
        return "jpeg";
    }
    if (type == QLatin1String("image/bmp")) {
        return "bmp";
    }
    return QImageReader::imageFormatsForMimeType(type.toLatin1()).value(0);
}

// The clipboard's picture decoded and stored, under the same size rule as a file; nothing when it
// holds none.
std::optional<PixelStore> PastedPixels(const QMimeData& data) {
    // An encoded picture, as other programs offer one (a screenshot tool: PNG).
    for (const QString& type : data.formats()) {
        const QByteArray format = PastedFormat(type);
        if (format.isEmpty()) {
            continue;
        }
        QByteArray bytes = data.data(type);
        return DecodedBytes(bytes, format, PastedPicture());
    }
    // A picture this program's own process put there, already decoded.
    if (data.hasImage()) {
        QImage image = qvariant_cast<QImage>(data.imageData());
        RefuseIfTooLarge(PastedPicture(), image.width(), image.height());
        return Stored(std::move(image), PastedPicture());
    }
    return std::nullopt;
}

} // namespace

void TPicture::LoadFromFile(const QString& fileName) {
    pixels_ = PixelStore(); // the old picture goes first: no moment with two
    // A large picture takes a moment; the cursor says so until it is there or refused.
    const BusyCursor busy;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    if (suffix.isEmpty()) {
        Refuse(fileName, QStringLiteral("a fájlnévnek nincs kiterjesztése, ebből derülne ki a "
                                        "képformátum"));
    }
    const QByteArray format = suffix.toLatin1();
    if (!HasOwnDecoder(format) && !QImageReader::supportedImageFormats().contains(format)) {
        Refuse(fileName, QStringLiteral("ismeretlen kiterjesztés („.%1”); betölthető: %2")
                             .arg(suffix, LoadablePatterns().join(QStringLiteral(", "))));
    }
    if (!info.exists()) {
        Refuse(fileName, QStringLiteral("a fájl nem található"));
    }
    if (!info.isFile()) {
        Refuse(fileName, QStringLiteral("ez nem fájl"));
    }
    if (info.size() == 0) {
        Refuse(fileName, QStringLiteral("a fájl üres"));
    }
    pixels_ = HasOwnDecoder(format) ? DecodedFile(fileName, format) : LoadWithQt(fileName, suffix);
}

void TPicture::LoadFromBytes(QByteArray bytes, const QString& suffix, const QString& picture) {
    const QByteArray format = suffix.toLower().toLatin1();
    if (!HasOwnDecoder(format) && !QImageReader::supportedImageFormats().contains(format)) {
        RefusePicture(picture, QStringLiteral("ismeretlen képformátum („.%1”)").arg(suffix));
    }
    pixels_ = DecodedBytes(bytes, format, picture);
}

bool TPicture::LoadFromClipboard() {
    const BusyCursor busy;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    std::optional<PixelStore> pixels = data != nullptr ? PastedPixels(*data) : std::nullopt;
    if (!pixels) {
        return false;
    }
    pixels_ = std::move(*pixels);
    return true;
}

QStringList TPicture::LoadablePatterns() {
    QStringList patterns{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    }
    patterns.sort();
    patterns.removeDuplicates();
    return patterns;
}
