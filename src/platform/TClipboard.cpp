/*
 * Collects clipboard data in pending_ while openCount_ is above zero and publishes it when the
 * count returns to zero. Clear and SetAsHandle open and close for themselves, so each works alone
 * or inside a caller's Open and Close, which then joins several formats into one publication. The
 * availability check and the allocator are replaceable functions shared by the whole program.
 */
#include "platform/TClipboard.h"

#include "core/Exception.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <new>

namespace {

std::optional<QString> DefaultAvailability() {
    if (QGuiApplication::instance() == nullptr || QGuiApplication::clipboard() == nullptr) {
        return QStringLiteral("no clipboard is available");
    }
    return std::nullopt;
}

std::optional<QByteArray> DefaultAllocator(qsizetype size) {
    try {
        return QByteArray(size, '\0');
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

TClipboard::Availability& AvailabilityCheck() {
    static TClipboard::Availability check = DefaultAvailability;
    return check;
}

TClipboard::Allocator& BlockAllocator() {
    static TClipboard::Allocator allocator = DefaultAllocator;
    return allocator;
}

} // namespace

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

void TClipboard::Open() {
    if (openCount_ == 0) {
        // The check runs before the count is raised, so an Open that throws must not be matched by
        // a Close.
        if (const std::optional<QString> reason = AvailabilityCheck()()) {
            throw zelmora::Exception("Cannot open clipboard: " + reason->toStdString());
        }
        // emptied_ can still be true from the previous round, whose data has been released.
        // Without this reset SetAsHandle would skip Clear and write through a null pending_.
        emptied_ = false;
        pending_.reset();
    }
    ++openCount_;
}

void TClipboard::Close() {
    if (openCount_ == 0) {
        return;
    }
    // If nothing was collected, pending_ is null and the system clipboard keeps its content.
    if (--openCount_ == 0 && pending_) {
        // The system clipboard takes ownership of the data.
        QGuiApplication::clipboard()->setMimeData(pending_.release());
    }
}

void TClipboard::Clear() {
    Open();
    pending_ = std::make_unique<QMimeData>();
    emptied_ = true;
    Close();
}

void TClipboard::SetAsHandle(const QString& format, QByteArray block) {
    Open();
    // Clear nests inside the Open above, so its Close only brings the count from 2 to 1 and
    // publishes nothing before the block is added.
    if (!emptied_) {
        Clear();
    }
    for (const QString& type : MimeTypes(format)) {
        pending_->setData(type, block);
    }
    Close();
}

QStringList TClipboard::MimeTypes(const QString& format) {
    const bool gnumeric = format == QLatin1String("Gnumeric");
#ifdef Q_OS_WIN
    if (gnumeric) {
        return {};
    }
    return {QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(format)};
#else
    if (format == QLatin1String("Biff")) {
        return {format,
                QStringLiteral("application/x-openoffice-biff-8;windows_formatname=\"Biff8\"")};
    }
    if (gnumeric) {
        return {QStringLiteral("application/x-gnumeric")};
    }
    return {format};
#endif
}

std::optional<QByteArray> TClipboard::AllocBlock(qsizetype size) {
    return BlockAllocator()(size);
}

void TClipboard::SetAvailability(Availability check) {
    AvailabilityCheck() = check ? std::move(check) : DefaultAvailability;
}

void TClipboard::SetAllocator(Allocator allocator) {
    BlockAllocator() = allocator ? std::move(allocator) : DefaultAllocator;
}

namespace platform {

TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}

} // namespace platform
