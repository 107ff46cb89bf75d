/*
 * Opens a PDF through entries looked up by name in a module loaded on demand, and owns the page
 * object they return. An open must succeed first; without one the page count is zero and Preview
 * gives a null image. Render measures the page, allocates its picture, then has the module draw
 * into it.
 */
#include "platform/PdfDocument.h"

#include "platform/LoadableModule.h"
#include "platform/PdfPages.h"
#include "platform/PixelStore.h"

#include <algorithm>
#include <cmath>

namespace {

// The PDF module's entry of this name; null, with the reason in `failure`, when the module cannot
// be loaded.
QFunctionPointer PdfModuleEntry(const char* name, QString& failure) {
    QString reason;
    if (const QFunctionPointer entry =
            platform::ModuleEntry(QStringLiteral(ZELMORA_PDF_MODULE_NAME),
                                  QStringLiteral(ZELMORA_PDF_MODULE), name, reason)) {
        return entry;
    }
    failure = QStringLiteral("a PDF-fájlok olvasója (%1) nem tölthető be: %2")
                  .arg(QStringLiteral(ZELMORA_PDF_MODULE_NAME), reason);
    return nullptr;
}

} // namespace

// Defined here, where PdfPages is a complete type, as unique_ptr needs to delete it.
PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

bool PdfDocument::Open(const QString& fileName) {
    fileName_ = fileName;
    // The old document goes before the new one is tried, so a failed open leaves none.
    pages_.reset();
    if (const auto open =
            reinterpret_cast<OpenPdfPages>(PdfModuleEntry(kOpenPdfPagesName, failure_))) {
        pages_.reset(open(fileName, failure_));
    }
    return pages_ != nullptr;
}

bool PdfDocument::OpenData(const QByteArray& bytes, const QString& name) {
    fileName_ = name;
    pages_.reset();
    if (const auto open = reinterpret_cast<OpenPdfData>(PdfModuleEntry(kOpenPdfDataName, failure_))) {
        pages_.reset(open(bytes, failure_));
    }
    return pages_ != nullptr;
}

int PdfDocument::PageCount() const {
    return pages_ ? pages_->PageCount() : 0;
}

QSize PdfDocument::PixelSize(int page, int dpi) const {
    // Rounded up below: 595 points at 300 dpi give 2479.17, so 2480 pixels.
    const QSizeF points = pages_ ? pages_->PagePoints(page) : QSizeF();
    // Points are 1/72 inch.
    return QSize(int(std::ceil(points.width() * dpi / 72)),
                 int(std::ceil(points.height() * dpi / 72)));
}

QImage PdfDocument::Preview(int page, QSize box) const {
    const QSizeF points = pages_ ? pages_->PagePoints(page) : QSizeF();
    if (points.isEmpty()) {
        return {};
    }
    // The tighter side decides: a 595 by 842 point page in a 200 by 200 box gets 200 / 842 * 72,
    // about 17.1 dpi.
    const double dpi = std::min(box.width() / points.width(), box.height() / points.height()) * 72;
    return pages_->Drawn(page, dpi);
}

QImage PdfDocument::Render(int page, int dpi) {
    const QSize size = PixelSize(page, dpi);
    // At a positive dpi this also catches a missing document, so pages_ is set further down.
    if (size.isEmpty()) {
        failure_ = QStringLiteral("a PDF-fájl %1. oldala nem olvasható").arg(page);
        return {};
    }
    QImage picture(size, QImage::Format_RGB888);
    if (picture.isNull()) {
        failure_ = PixelStore::NoMemoryReason();
        return {};
    }
    // New QImage memory is uninitialised, and Draw expects white.
    picture.fill(Qt::white);
    if (!pages_->Draw(page, dpi, picture)) {
        failure_ = QStringLiteral("a PDF-fájl %1. oldala nem rajzolható ki").arg(page);
        return {};
    }
    return picture;
}
