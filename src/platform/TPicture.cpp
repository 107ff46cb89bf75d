#include "platform/TPicture.h"

#include "core/Exception.h"
#include "platform/BmpDecoder.h"
#include "platform/BusyCursor.h"
#include "platform/JpegDecoder.h"
#include "platform/PngDecoder.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

// Pictures up to 16384 x 16384 load; wider or taller than 32767 pixels, or more than 2^28 pixels
// in all, are refused before their pixels are allocated. 2^28 pixels take 768 MiB as RGB888.
constexpr qint64 kMaxSide = 32767;
constexpr qint64 kMaxPixels = qint64(1) << 28;
// Qt's readers allocate through a limit of their own (128 MiB by default, too little for a
// 10000 x 8000 GIF decoded at 4 bytes per pixel). The widest format they decode into takes 8 bytes
// per pixel (16-bit PPM), so this lets every picture within the size rule through.
constexpr int kReaderAllocationLimitMiB = int(kMaxPixels * 8 / (1024 * 1024));
// The formats our own decoders read code a pixel in at most 8 bytes (an uncompressed 16-bit RGBA
// PNG; a JPEG of noise at the highest quality takes 6.3 bytes a pixel as CMYK), and beside the
// pixels a file holds headers, palettes, colour profiles and text, for which 64 MiB is plenty. A
// larger file holds no picture within the size rule, and is refused before it is read.
constexpr qint64 kMostFileBytes = kMaxPixels * 8 + (qint64(64) << 20);

// The formats our own decoders read, from a file or from the clipboard alike; Qt's readers read
// the others.
const char* const kOwnFormats[] = {"bmp", "jpeg", "jpg", "png"};

bool IsJpeg(const QByteArray& format) {
    return format == "jpg" || format == "jpeg";
}

bool HasOwnDecoder(const QByteArray& format) {
    return std::find(std::begin(kOwnFormats), std::end(kOwnFormats), format) !=
           std::end(kOwnFormats);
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

// For the formats our decoders read, before a byte is read.
void RefuseIfLargerThanAnyPicture(const QString& picture, const QByteArray& format, qint64 bytes) {
    if (bytes > kMostFileBytes) {
        RefusePicture(picture,
                      QStringLiteral("a fájl túl nagy (%1 bájt); egy betölthető méretű "
                                     "%2 kép fájlja legfeljebb %3 bájt")
                          .arg(bytes)
                          .arg(QString::fromLatin1(IsJpeg(format) ? "JPEG" : format.toUpper()))
                          .arg(kMostFileBytes));
    }
}

PixelStore Stored(QImage image, const QString& picture) {
    PixelStore pixels(std::move(image));
    if (pixels.Empty()) {
        RefusePicture(picture, PixelStore::NoMemoryReason());
    }
    return pixels;
}

// What keeps any file from being read: it is missing, not a file, or empty.
void RefuseUnreadable(const QString& fileName, const QFileInfo& info) {
    if (!info.exists()) {
        Refuse(fileName, QStringLiteral("a fájl nem található"));
    }
    if (!info.isFile()) {
        Refuse(fileName, QStringLiteral("ez nem fájl"));
    }
    if (info.size() == 0) {
        Refuse(fileName, QStringLiteral("a fájl üres"));
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// `path` is the file's name as the system has it, `fileName` as the messages name it.
std::FILE* OpenForReading(const QByteArray& path, const QString& fileName) {
    std::FILE* file = std::fopen(path.constData(), "rb");
    if (file == nullptr) {
        Refuse(fileName, QStringLiteral("a fájl nem nyitható meg (%1)")
                             .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return file;
}

// Whether the folder holds a file whose name reads as this one's last part but whose bytes are
// another: a name that is no UTF-8 text (an old archive's ISO-8859-2 name), which reaches the
// program as text with its foreign bytes replaced, so that the replaced name finds no file.
bool HoldsFileWithForeignBytes(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.fileName().contains(QChar::ReplacementCharacter)) {
        return false;
    }
    DIR* folder = ::opendir(QFile::encodeName(info.path()).constData());
    if (folder == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (QFile::decodeName(name) == info.fileName() &&
            QFile::encodeName(info.fileName()) != name) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

// Our decoders (JPEG, PNG, BMP) read the header first, so that the size rule applies before any
// pixel memory is taken.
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
    if (format == "png") {
        return Decoded<PngDecoder>(file, picture);
    }
    return Decoded<BmpDecoder>(file, picture);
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

PixelStore ReadFileWithQt(std::FILE* file, const QString& fileName, const QString& suffix) {
    QFile device;
    if (!device.open(file, QIODevice::ReadOnly)) {
        Refuse(fileName, QStringLiteral("a fájl nem nyitható meg (%1)").arg(device.errorString()));
    }
    // The extension alone decides the format, as for JPEG: content in another format is an error.
    QImageReader reader(&device, suffix.toLatin1());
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
    RefuseIfLargerThanAnyPicture(picture, format, bytes.size());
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
    if (type == QLatin1String("image/png")) {
        return "png";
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

void TPicture::LoadFromFile(const QString& fileName, const QByteArray& systemName) {
    pixels_ = PixelStore(); // the old picture goes first: no moment with two
    if (IsPdf(fileName)) {
        PdfDocument document = OpenPdf(fileName);
        LoadFromPdfPage(document, 1, PdfDocument::kDefaultResolution);
        return;
    }
    // A large picture takes a moment; the cursor says so until it is there or refused.
    const BusyCursor busy;
    const QByteArray path = systemName.isEmpty() ? QFile::encodeName(fileName) : systemName;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty()) {
        Refuse(fileName, QStringLiteral("a fájlnévnek nincs kiterjesztése, ebből derülne ki a "
                                        "képformátum"));
    }
    const QByteArray format = suffix.toLatin1();
    if (!HasOwnDecoder(format) && !QImageReader::supportedImageFormats().contains(format)) {
        Refuse(fileName, QStringLiteral("ismeretlen kiterjesztés („.%1”); betölthető: %2")
                             .arg(suffix, LoadablePatterns().join(QStringLiteral(", "))));
    }
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        if (systemName.isEmpty() && HoldsFileWithForeignBytes(fileName)) {
            Refuse(fileName, QStringLiteral("a fájl neve nem UTF-8 kódolású szöveg (a „%1” jelek "
                                            "helyén más kódolású betűk állnak), így ezen a "
                                            "néven nem érhető el; parancssorban megadva "
                                            "betölthető")
                                 .arg(QChar(QChar::ReplacementCharacter)));
        }
        Refuse(fileName, QStringLiteral("a fájl nem található"));
    }
    if (!S_ISREG(info.st_mode)) {
        Refuse(fileName, QStringLiteral("ez nem fájl"));
    }
    if (info.st_size == 0) {
        Refuse(fileName, QStringLiteral("a fájl üres"));
    }
    if (HasOwnDecoder(format)) {
        RefuseIfLargerThanAnyPicture(FilePicture(fileName), format, info.st_size);
    }
    const std::unique_ptr<std::FILE, FileCloser> file(OpenForReading(path, fileName));
    pixels_ = HasOwnDecoder(format) ? DecodedStream(format, file.get(), FilePicture(fileName))
                                    : ReadFileWithQt(file.get(), fileName, suffix);
}

void TPicture::LoadFromBytes(QByteArray bytes, const QString& suffix, const QString& picture) {
    const QByteArray format = suffix.toLower().toLatin1();
    if (!HasOwnDecoder(format) && !QImageReader::supportedImageFormats().contains(format)) {
        RefusePicture(picture, QStringLiteral("ismeretlen képformátum („.%1”)").arg(suffix));
    }
    pixels_ = DecodedBytes(bytes, format, picture);
}

void TPicture::LoadDrawn(int width, int height, bool grey, const std::function<void(QImage&)>& draw,
                         const QString& picture) {
    RefuseIfTooLarge(picture, width, height);
    QImage pixels(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (pixels.isNull()) {
        RefusePicture(picture, PixelStore::NoMemoryReason());
    }
    draw(pixels);
    pixels_ = PixelStore(std::move(pixels));
}

bool TPicture::IsPdf(const QString& fileName) {
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("pdf");
}

PdfDocument TPicture::OpenPdf(const QString& fileName) {
    const BusyCursor busy;
    RefuseUnreadable(fileName, QFileInfo(fileName));
    PdfDocument document;
    if (!document.Open(fileName)) {
        Refuse(fileName, document.Failure());
    }
    return document;
}

int TPicture::PdfResolution(const PdfDocument& document, int page, int dpi) {
    auto fits = [&](int resolution) {
        const QSize size = document.PixelSize(page, resolution);
        return SizeProblem(size.width(), size.height()).isEmpty();
    };
    if (dpi <= 1 || fits(dpi)) {
        return std::max(dpi, 1);
    }
    // The size grows with the resolution: the highest that fits lies in [low, high).
    int low = 1;
    int high = dpi;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

void TPicture::LoadFromPdfPage(PdfDocument& document, int page, int dpi) {
    const BusyCursor busy;
    RenderPdfPage(document, page, dpi, FilePicture(document.FileName()));
}

void TPicture::LoadFromPdfBytes(const QByteArray& bytes, int page, int dpi,
                                const QString& picture) {
    PdfDocument document;
    if (!document.OpenData(bytes, picture)) {
        RefusePicture(picture, document.Failure());
    }
    if (page < 1 || page > document.PageCount()) {
        RefusePicture(picture, QStringLiteral("a PDF-fájlnak nincs %1. oldala").arg(page));
    }
    RenderPdfPage(document, page, dpi, picture);
}

void TPicture::RenderPdfPage(PdfDocument& document, int page, int dpi, const QString& picture) {
    pixels_ = PixelStore();
    const int resolution = PdfResolution(document, page, dpi);
    const QSize size = document.PixelSize(page, resolution);
    RefuseIfTooLarge(picture, size.width(), size.height());
    QImage pixels = document.Render(page, resolution);
    if (pixels.isNull()) {
        RefusePicture(picture, document.Failure());
    }
    pixels_ = Stored(std::move(pixels), picture);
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
    QStringList patterns{QStringLiteral("*.pdf")};
    for (const char* format : kOwnFormats) {
        patterns << QStringLiteral("*.") + QLatin1String(format);
    }
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    }
    patterns.sort();
    patterns.removeDuplicates();
    return patterns;
}
