#include "platform/BmpDecoder.h"

#include "platform/BmpRle.h"
#include "platform/PixelStore.h"

#include <QtEndian>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kFileHeaderBytes = 14;
// The info header sizes: OS/2 1.x (core), OS/2 2.x in its short and its full form, and the
// Windows info header with its extensions (RGB masks, alpha mask, version 4, version 5).
constexpr int kCoreHeader = 12;
constexpr int kOs2ShortHeader = 16;
constexpr int kOs2Header = 64;
constexpr int kInfoHeader = 40;
constexpr int kRgbMasksHeader = 52;
constexpr int kAlphaMaskHeader = 56;
constexpr int kV4Header = 108;
constexpr int kV5Header = 124;
// Where the masks begin, counted from the start of the info header.
constexpr int kMasksAt = 40;

// Compression codes. OS/2 2.x uses 3 for Huffman 1D and 4 for RLE24.
constexpr quint32 kRgb = 0;
constexpr quint32 kRle8 = 1;
constexpr quint32 kRle4 = 2;
constexpr quint32 kBitFields = 3;
constexpr quint32 kJpeg = 4;
constexpr quint32 kPng = 5;
constexpr quint32 kAlphaBitFields = 6;

const char* const kTruncatedHeader = "a fájl csonka, a BMP fejléc hiányos";
const char* const kTruncatedData = "a fájl csonka, a képadatok idő előtt véget érnek";
const char* const kReadError = "hiba a fájl olvasása közben";

quint16 U16(const uchar* at) {
    return qFromLittleEndian<quint16>(at);
}

quint32 U32(const uchar* at) {
    return qFromLittleEndian<quint32>(at);
}

qint32 I32(const uchar* at) {
    return qFromLittleEndian<qint32>(at);
}

QString Phrase(const char* text) {
    return QString::fromUtf8(text);
}

bool IsOs2(int headerSize) {
    return headerSize == kOs2ShortHeader || headerSize == kOs2Header;
}

QString CompressionName(quint32 compression, bool os2) {
    switch (compression) {
    case kRle8:
        return QStringLiteral("BI_RLE8");
    case kRle4:
        return QStringLiteral("BI_RLE4");
    case kBitFields:
        return os2 ? QStringLiteral("OS/2 Huffman 1D") : QStringLiteral("BI_BITFIELDS");
    case kJpeg:
        return os2 ? QStringLiteral("OS/2 RLE24") : QStringLiteral("BI_JPEG");
    case kPng:
        return QStringLiteral("BI_PNG");
    case kAlphaBitFields:
        return QStringLiteral("BI_ALPHABITFIELDS");
    default:
        return QString::number(compression);
    }
}

// Pixels of 1, 2 or 4 bits, the leftmost in the high bits of each byte, one byte each.
void UnpackIndexes(const uchar* packed, uchar* indexes, qint64 width, int bits) {
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (qint64 x = 0; x < width; ++x) {
        const int shift = 8 - bits * (int(x % perByte) + 1);
        indexes[x] = uchar(static_cast<unsigned>(packed[x / perByte] >> shift) & mask);
    }
}

QString OutsidePalette(unsigned index, qint64 colours) {
    return QStringLiteral("a képadatok egy színindexe (%1) túlmutat a(z) %2 színű palettán")
        .arg(index)
        .arg(colours);
}

} // namespace

bool BmpDecoder::Fail(const QString& reason) {
    failure_ = reason;
    return false;
}

bool BmpDecoder::ReadAt(qint64 offset, uchar* to, qint64 count) {
    if (std::fseek(file_, long(offset), SEEK_SET) != 0 ||
        std::fread(to, 1, std::size_t(count), file_) != std::size_t(count)) {
        return Fail(Phrase(kReadError));
    }
    return true;
}

bool BmpDecoder::ReadHeader() {
    failure_.clear();
    palette_.clear();
    masks_ = {};
    topDown_ = false;
    if (std::fseek(file_, 0, SEEK_END) != 0 || (fileSize_ = std::ftell(file_)) < 0) {
        return Fail(Phrase(kReadError));
    }
    // The file header, the longest info header, room for masks after a short one.
    uchar bytes[kFileHeaderBytes + kV5Header] = {};
    const qint64 got = std::min<qint64>(fileSize_, qint64(sizeof bytes));
    if (!ReadAt(0, bytes, got)) {
        return false;
    }
    if (got < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        return Fail(QStringLiteral("a fájl tartalma nem BMP kép"));
    }
    if (got < kFileHeaderBytes + 4) {
        return Fail(Phrase(kTruncatedHeader));
    }
    dataOffset_ = U32(bytes + 10);
    const quint32 headerSize = U32(bytes + kFileHeaderBytes);
    switch (headerSize) {
    case kCoreHeader:
    case kOs2ShortHeader:
    case kOs2Header:
    case kInfoHeader:
    case kRgbMasksHeader:
    case kAlphaMaskHeader:
    case kV4Header:
    case kV5Header:
        headerSize_ = int(headerSize);
        break;
    default:
        return Fail(
            QStringLiteral("ismeretlen BMP fejléctípus (%1 bájtos fejléc)").arg(headerSize));
    }
    if (got < kFileHeaderBytes + headerSize_) {
        return Fail(Phrase(kTruncatedHeader));
    }
    return ReadHeaderFields(bytes + kFileHeaderBytes, got - kFileHeaderBytes);
}

bool BmpDecoder::ReadHeaderFields(const uchar* info, qint64 got) {
    const bool core = headerSize_ == kCoreHeader;
    const bool os2 = IsOs2(headerSize_);
    compression_ = kRgb;
    colorsUsed_ = 0;
    if (core) {
        width_ = U16(info + 4);
        height_ = U16(info + 6);
        bits_ = U16(info + 10);
    } else if (os2) { // unsigned sizes, rows always bottom-up
        width_ = U32(info + 4);
        height_ = U32(info + 8);
        bits_ = U16(info + 14);
        if (headerSize_ == kOs2Header) {
            compression_ = U32(info + 16);
            colorsUsed_ = U32(info + 32);
        }
    } else {
        width_ = I32(info + 4);
        const qint64 height = I32(info + 8);
        topDown_ = height < 0;
        height_ = topDown_ ? -height : height;
        bits_ = U16(info + 14);
        compression_ = U32(info + 16);
        colorsUsed_ = U32(info + 32);
    }

    const QString compression = CompressionName(compression_, os2);
    const bool masked = compression_ == kBitFields || compression_ == kAlphaBitFields;
    const bool known =
        compression_ == kRgb || compression_ == kRle8 || compression_ == kRle4 || (masked && !os2);
    if (!known) {
        return Fail(QStringLiteral("nem támogatott BMP tömörítés (%1)").arg(compression));
    }
    const bool depthKnown = core ? (bits_ == 1 || bits_ == 4 || bits_ == 8 || bits_ == 24)
                                 : (bits_ == 1 || bits_ == 2 || bits_ == 4 || bits_ == 8 ||
                                    bits_ == 16 || bits_ == 24 || bits_ == 32);
    if (!depthKnown) {
        return Fail(QStringLiteral("nem támogatott színmélység (%1 bit képpontonként)").arg(bits_));
    }
    const bool fits = compression_ == kRgb || (compression_ == kRle8 && bits_ == 8) ||
                      (compression_ == kRle4 && bits_ == 4) ||
                      (masked && (bits_ == 16 || bits_ == 32));
    if (!fits) {
        return Fail(QStringLiteral("hibás BMP fejléc: a(z) %1 tömörítés nem illik a(z) %2 bites "
                                   "képhez")
                        .arg(compression)
                        .arg(bits_));
    }
    if (topDown_ && (compression_ == kRle8 || compression_ == kRle4)) {
        return Fail(QStringLiteral("hibás BMP fejléc: RLE-tömörítésű kép sorai nem lehetnek "
                                   "felülről lefelé tárolva"));
    }

    // The masks start right after the 40 bytes of a plain info header: inside a longer header,
    // after a plain one (which then grows by three masks, or four with BI_ALPHABITFIELDS). Only
    // headers of 56 bytes or more hold an alpha mask.
    qint64 tablesEnd = kFileHeaderBytes + headerSize_;
    if (masked) {
        const bool plain = headerSize_ == kInfoHeader;
        const bool withAlpha =
            plain ? compression_ == kAlphaBitFields : headerSize_ >= kAlphaMaskHeader;
        const int count = withAlpha ? 4 : 3;
        if (plain) {
            tablesEnd += 4 * count;
            if (got < kMasksAt + 4 * count) {
                return Fail(Phrase(kTruncatedHeader));
            }
        }
        for (int c = 0; c < count; ++c) {
            masks_[std::size_t(c)] = U32(info + kMasksAt + 4 * c);
        }
    } else if (bits_ == 16) {
        masks_ = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (bits_ == 32) {
        masks_ = {0xFF0000, 0xFF00, 0xFF, 0};
    }
    if (bits_ == 16 || bits_ == 32) {
        if (const QString problem = BmpMasks::Problem(masks_, bits_); !problem.isEmpty()) {
            return Fail(problem);
        }
    }
    if (dataOffset_ < tablesEnd) {
        return Fail(QStringLiteral("hibás BMP fejléc: a képadatok kezdete (%1. bájt) a fejlécbe "
                                   "esik")
                        .arg(dataOffset_));
    }
    return bits_ > 8 || ReadPalette(tablesEnd, core ? 3 : 4);
}

// The palette holds 2^bits entries, or as many as the header says are used; where the pixel data
// begins sooner, only the entries before it count.
bool BmpDecoder::ReadPalette(qint64 start, int entryBytes) {
    qint64 count = qint64(1) << bits_;
    if (colorsUsed_ != 0 && colorsUsed_ < count) {
        count = colorsUsed_;
    }
    count = std::min(count, (dataOffset_ - start) / entryBytes);
    if (count == 0) {
        return Fail(QStringLiteral("a kép színpalettája üres"));
    }
    if (start + count * entryBytes > fileSize_) {
        return Fail(QStringLiteral("a fájl csonka, a színpaletta hiányos"));
    }
    std::vector<uchar> bytes(std::size_t(count * entryBytes));
    if (!ReadAt(start, bytes.data(), qint64(bytes.size()))) {
        return false;
    }
    palette_.reserve(count);
    for (const uchar* entry = bytes.data(); entry < bytes.data() + bytes.size();
         entry += entryBytes) {
        palette_.push_back(qRgb(entry[2], entry[1], entry[0]));
    }
    return true;
}

QImage BmpDecoder::Allocate(QImage::Format format) {
    QImage image(int(width_), int(height_), format);
    if (image.isNull()) {
        Fail(PixelStore::NoMemoryReason());
        return {};
    }
    if (format == QImage::Format_Indexed8) {
        image.setColorTable(palette_);
    }
    return image;
}

QImage BmpDecoder::Decode() {
    if (compression_ == kRle8 || compression_ == kRle4) {
        return DecodeRle();
    }
    // Uncompressed rows are padded to whole 32-bit words; their total length is known before
    // anything is allocated.
    const qint64 rowBytes = (width_ * bits_ + 31) / 32 * 4;
    qint64 needed = 0;
    if (__builtin_mul_overflow(rowBytes, height_, &needed) ||
        __builtin_add_overflow(needed, dataOffset_, &needed)) {
        // Only a caller that skipped its size rule asks for this much; no QImage holds it.
        Fail(PixelStore::NoMemoryReason());
        return {};
    }
    if (fileSize_ < needed) {
        Fail(QStringLiteral("a fájl csonka: %1 bájtosnak kellene lennie, de csak %2 bájtos")
                 .arg(needed)
                 .arg(fileSize_));
        return {};
    }
    if (!SeekToPixels()) {
        return {};
    }
    if (bits_ <= 8) {
        return DecodeIndexedRows(rowBytes);
    }
    return bits_ == 24 ? DecodeRgbRows(rowBytes) : DecodeMaskedRows(rowBytes);
}

bool BmpDecoder::SeekToPixels() {
    // Pixels said to start past the end are missing, in a file and in memory alike (where a seek
    // past the end fails).
    if (dataOffset_ > fileSize_) {
        return Fail(Phrase(kTruncatedData));
    }
    if (std::fseek(file_, long(dataOffset_), SEEK_SET) != 0) {
        return Fail(Phrase(kReadError));
    }
    return true;
}

bool BmpDecoder::ReadRow(uchar* to, qint64 rowBytes) {
    if (std::fread(to, 1, std::size_t(rowBytes), file_) != std::size_t(rowBytes)) {
        return Fail(Phrase(std::ferror(file_) != 0 ? kReadError : kTruncatedData));
    }
    return true;
}

uchar* BmpDecoder::Line(QImage& image, qint64 fileRow) const {
    return image.scanLine(int(topDown_ ? fileRow : height_ - 1 - fileRow));
}

bool BmpDecoder::IndexesInPalette(const uchar* indexes, qint64 count) {
    const qint64 colours = palette_.size();
    if (colours == qint64(1) << bits_) {
        return true; // every index a pixel can hold has its colour
    }
    const uchar highest = *std::max_element(indexes, indexes + count);
    if (highest < colours) {
        return true;
    }
    return Fail(OutsidePalette(highest, colours));
}

QImage BmpDecoder::DecodeIndexedRows(qint64 rowBytes) {
    QImage image = Allocate(QImage::Format_Indexed8);
    if (image.isNull()) {
        return {};
    }
    std::vector<uchar> packed(bits_ == 8 ? 0 : std::size_t(rowBytes));
    for (qint64 i = 0; i < height_; ++i) {
        uchar* line = Line(image, i);
        // An 8-bit row has the length and padding of an Indexed8 scanline: it is read in place.
        if (bits_ == 8) {
            if (!ReadRow(line, rowBytes)) {
                return {};
            }
        } else {
            if (!ReadRow(packed.data(), rowBytes)) {
                return {};
            }
            UnpackIndexes(packed.data(), line, width_, bits_);
        }
        if (!IndexesInPalette(line, width_)) {
            return {};
        }
    }
    return image;
}

// A 24-bit row has the length and padding of an RGB888 scanline: it is read in place and its blue
// and red bytes swapped.
QImage BmpDecoder::DecodeRgbRows(qint64 rowBytes) {
    QImage image = Allocate(QImage::Format_RGB888);
    if (image.isNull()) {
        return {};
    }
    for (qint64 i = 0; i < height_; ++i) {
        uchar* line = Line(image, i);
        if (!ReadRow(line, rowBytes)) {
            return {};
        }
        for (uchar* pixel = line; pixel < line + 3 * width_; pixel += 3) {
            std::swap(pixel[0], pixel[2]);
        }
    }
    return image;
}

// Writers that give a 32-bit picture an alpha mask but leave every alpha value 0 mean an opaque
// picture; the alpha channel counts only once some pixel has a non-zero value in it. The rows are
// read up to the first such pixel, then the file is back at the first row.
std::optional<bool> BmpDecoder::AlphaIsUsed(const BmpMasks& masks, qint64 rowBytes) {
    std::vector<uchar> row(static_cast<std::size_t>(rowBytes));
    bool used = false;
    for (qint64 i = 0; i < height_ && !used; ++i) {
        if (!ReadRow(row.data(), rowBytes)) {
            return std::nullopt;
        }
        used = masks.UsesAlpha(row.data(), width_);
    }
    if (!SeekToPixels()) {
        return std::nullopt;
    }
    return used;
}

// 16- and 32-bit pixels go through their masks into RGB888. A picture with a used alpha channel
// is laid over white, the colour the view draws every picture on: the picture keeps three bytes
// a pixel and shows exactly what it showed with its transparency.
QImage BmpDecoder::DecodeMaskedRows(qint64 rowBytes) {
    const BmpMasks masks(masks_, bits_);
    bool overWhite = false;
    if (masks.HasAlpha()) {
        const std::optional<bool> used = AlphaIsUsed(masks, rowBytes);
        if (!used) {
            return {};
        }
        overWhite = *used;
    }
    QImage image = Allocate(QImage::Format_RGB888);
    if (image.isNull()) {
        return {};
    }
    std::vector<uchar> row(static_cast<std::size_t>(rowBytes));
    for (qint64 i = 0; i < height_; ++i) {
        if (!ReadRow(row.data(), rowBytes)) {
            return {};
        }
        masks.ToRgb(row.data(), Line(image, i), width_, overWhite);
    }
    return image;
}

QImage BmpDecoder::DecodeRle() {
    QImage image = Allocate(QImage::Format_Indexed8);
    if (image.isNull()) {
        return {};
    }
    if (!SeekToPixels()) {
        return {};
    }
    const BmpRleEnd end = platform::DecodeBmpRle(file_, compression_ == kRle4, image);
    switch (end.kind) {
    case BmpRleEnd::EndOfBitmap:
        return image;
    case BmpRleEnd::EndOfFile:
        Fail(Phrase(kTruncatedData));
        break;
    case BmpRleEnd::ReadError:
        Fail(Phrase(kReadError));
        break;
    case BmpRleEnd::OutsidePalette:
        Fail(OutsidePalette(end.index, palette_.size()));
        break;
    }
    return {};
}
