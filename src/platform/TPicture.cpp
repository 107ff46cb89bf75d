#include "platform/TPicture.h"

#include "core/Exception.h"
#include "platform/BmpDecoder.h"
#include "platform/JpegDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Pictures up to 16384 x 16384 load; wider or taller than 32767 pixels, or more than 2^28 pixels
// in all, are refused before their pixels are allocated. 2^28 pixels take 768 MiB as RGB888.
constexpr qint64 kMaxSide = 32767;
constexpr qint64 kMaxPixels = qint64(1) << 28;
// Qt's readers allocate through a limit of their own (128 MiB by default, too little for a
// 10000 x 8000 PNG decoded at 4 bytes per pixel). The widest format they decode into takes 8 bytes
// per pixel (16-bit PNG), so this lets every picture within the size rule through.
constexpr int kReaderAllocationLimitMiB = int(kMaxPixels * 8 / (1024 * 1024));

bool IsJpegSuffix(const QString& suffix) {
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

[[noreturn]] void Refuse(const QString& fileName, const QString& reason) {
    throw zelmora::Exception(
        QStringLiteral("A(z) „%1” kép nem tölthető be: %2.").arg(fileName, reason).toStdString());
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

void RefuseIfTooLarge(const QString& fileName, qint64 width, qint64 height) {
    if (const QString problem = SizeProblem(width, height); !problem.isEmpty()) {
        Refuse(fileName, problem);
    }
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
template <typename Decoder> QImage Decoded(const QString& fileName) {
    const std::unique_ptr<std::FILE, FileCloser> file(OpenForReading(fileName));
    Decoder decoder(file.get());
    if (!decoder.ReadHeader()) {
        Refuse(fileName, decoder.Failure());
    }
    RefuseIfTooLarge(fileName, decoder.Width(), decoder.Height());
    QImage image = decoder.Decode();
    if (image.isNull()) {
        Refuse(fileName, decoder.Failure());
    }
    return image;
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

QImage LoadWithQt(const QString& fileName, const QString& suffix) {
    QImageReader::setAllocationLimit(kReaderAllocationLimitMiB);
    // The extension alone decides the format, as for JPEG: content in another format is an error.
    QImageReader reader(fileName, suffix.toLatin1());
    reader.setAutoDetectImageFormat(false);
    if (const QSize size = reader.size(); size.isValid()) {
        RefuseIfTooLarge(fileName, size.width(), size.height());
    }
    QImage image = reader.read();
    if (image.isNull()) {
        Refuse(fileName, ReaderProblem(reader, suffix));
    }
    // For a reader that cannot tell the size before decoding, the same rule applies afterwards.
    RefuseIfTooLarge(fileName, image.width(), image.height());
    return image;
}

} // namespace

void TPicture::LoadFromFile(const QString& fileName) {
    image_ = QImage(); // the old picture goes first: no moment with two
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    if (suffix.isEmpty()) {
        Refuse(fileName, QStringLiteral("a fájlnévnek nincs kiterjesztése, ebből derülne ki a "
                                        "képformátum"));
    }
    const bool jpeg = IsJpegSuffix(suffix);
    if (!jpeg && !QImageReader::supportedImageFormats().contains(suffix.toLatin1())) {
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
    if (jpeg) {
        image_ = Decoded<JpegDecoder>(fileName);
    } else if (suffix == QLatin1String("bmp")) {
        image_ = Decoded<BmpDecoder>(fileName);
    } else {
        image_ = LoadWithQt(fileName, suffix);
    }
}

void TPicture::Assign(QImage image) {
    image_ = std::move(image);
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
