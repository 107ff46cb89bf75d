/*
 * Remembers where the shown picture came from and, when a work file is saved, finds its original
 * bytes again. OfFile and OfWorkFile note the holding file's path, size and time of change.
 * ForWork reads that file again only while these still match, and takes the picture out of the
 * archive when the holder is a work file. Whatever fails on that way leads to the same end, the
 * shown pixels written as PNG.
 */
#include "PictureOrigin.h"

#include "core/Exception.h"
#include "core/ZipArchive.h"
#include "platform/TPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <optional>

namespace {

std::optional<std::string> ReadWhole(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Exactly the remembered number of bytes must be there: a file that has become shorter fails
    // the read, a longer one fails the test for its end.
    if (file.read(bytes.data(), size) != size || !file.atEnd()) {
        return std::nullopt;
    }
    return bytes;
}

// The shown pixels as a PNG file's bytes; empty when there is no memory for them.
std::string PngOf(const TPicture& picture) {
    const QImage pixels = picture.ReadRgb(QRect(0, 0, picture.Width(), picture.Height()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (pixels.isNull() || !pixels.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG")) {
        return {};
    }
    return png.toStdString();
}

} // namespace

PictureOrigin PictureOrigin::OfFile(const QString& fileName) {
    PictureOrigin origin;
    const QFileInfo info(fileName);
    origin.holder_ = info.absoluteFilePath();
    origin.fileName_ = fileName;
    origin.suffix_ = info.suffix().toLower();
    origin.size_ = info.size();
    origin.modified_ = info.lastModified();
    return origin;
}

PictureOrigin PictureOrigin::OfWorkFile(const QString& workFile, const QString& fileName,
                                        const QString& suffix) {
    // Path, size and time stay those of the work file, which is what gets read again; only the
    // name and format are the picture's own.
    PictureOrigin origin = OfFile(workFile);
    origin.inWorkFile_ = true;
    origin.fileName_ = fileName;
    origin.suffix_ = suffix;
    return origin;
}

zelmora::Work::Picture PictureOrigin::ForWork(const TPicture& picture) const {
    zelmora::Work::Picture kept{fileName_.toStdString(), suffix_.toStdString(), {}};
    const QFileInfo now(holder_);
    // An empty holder means a pasted picture or none, so there is nothing to read.
    if (!holder_.isEmpty() && now.isFile() && now.size() == size_ &&
        now.lastModified() == modified_) {
        if (std::optional<std::string> bytes = ReadWhole(holder_, size_)) {
            if (!inWorkFile_) {
                kept.bytes = std::move(*bytes);
                return kept;
            }
            try {
                const zelmora::ZipArchive archive(*bytes);
                // The entry is named after the format: for the suffix "jpg" it is "picture.jpg". A
                // missing entry falls through to the PNG below.
                if (std::optional<std::string> inside = archive.Read(
                        "picture." + kept.suffix, zelmora::WorkFile::kMaxPictureBytes)) {
                    kept.bytes = std::move(*inside);
                    return kept;
                }
            } catch (const std::exception&) {
                // Changed in a way its size and time do not show: the pixels are kept instead.
            }
        }
    }
    // The bytes are now PNG whatever the picture came as, so the suffix must change with them; the
    // file name stays.
    kept.suffix = "png";
    kept.bytes = PngOf(picture);
    if (kept.bytes.empty()) {
        throw zelmora::Exception("Nincs elég memória a kép munkafájlba mentéséhez.");
    }
    return kept;
}
