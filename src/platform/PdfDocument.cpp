#include "platform/PdfDocument.h"

#include "platform/PixelStore.h"

#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <poppler-qt6.h>

namespace {

// The rows drawn at a time: poppler draws a band into 4 bytes a pixel of its own before it is
// copied into the picture's 3.
constexpr qsizetype kBandBytes = 8 * 1024 * 1024;

// Poppler tells what it finds wrong in a file on the standard error output; the program tells
// the user in its own words instead.
void Quietly(const QString&, const QVariant&) {}

} // namespace

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

bool PdfDocument::Open(const QString& fileName) {
    Poppler::setDebugErrorFunction(Quietly, QVariant());
    fileName_ = fileName;
    document_ = Poppler::Document::load(fileName);
    if (!document_) {
        failure_ = QStringLiteral("a fájl nem olvasható PDF-dokumentum (sérült vagy csonka)");
        return false;
    }
    if (document_->isLocked()) {
        document_.reset();
        failure_ = QStringLiteral("a PDF-fájl jelszóval védett");
        return false;
    }
    if (document_->numPages() < 1) {
        document_.reset();
        failure_ = QStringLiteral("a PDF-fájlban nincs egyetlen oldal sem");
        return false;
    }
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);
    return true;
}

int PdfDocument::PageCount() const {
    return document_ ? document_->numPages() : 0;
}

QSize PdfDocument::PixelSize(int page, int dpi) const {
    const std::unique_ptr<Poppler::Page> at = document_ ? document_->page(page - 1) : nullptr;
    if (!at) {
        return {};
    }
    // Points are 1/72 inch.
    const QSizeF points = at->pageSizeF();
    return QSize(int(std::ceil(points.width() * dpi / 72)),
                 int(std::ceil(points.height() * dpi / 72)));
}

QImage PdfDocument::Preview(int page, QSize box) const {
    const std::unique_ptr<Poppler::Page> at = document_ ? document_->page(page - 1) : nullptr;
    if (!at) {
        return {};
    }
    const QSizeF points = at->pageSizeF();
    const double dpi = std::min(box.width() / points.width(), box.height() / points.height()) * 72;
    return at->renderToImage(dpi, dpi);
}

QImage PdfDocument::Render(int page, int dpi) {
    const std::unique_ptr<Poppler::Page> at = document_ ? document_->page(page - 1) : nullptr;
    if (!at) {
        failure_ = QStringLiteral("a PDF-fájl %1. oldala nem olvasható").arg(page);
        return {};
    }
    const QSize size = PixelSize(page, dpi);
    QImage picture(size, QImage::Format_RGB888);
    if (picture.isNull()) {
        failure_ = PixelStore::NoMemoryReason();
        return {};
    }
    const int bandRows = int(std::max<qsizetype>(1, kBandBytes / (4 * qsizetype(size.width()))));
    for (int top = 0; top < size.height(); top += bandRows) {
        const int rows = std::min(bandRows, size.height() - top);
        const QImage band = at->renderToImage(dpi, dpi, 0, top, size.width(), rows)
                                .convertToFormat(QImage::Format_RGB888);
        if (band.width() != size.width() || band.height() != rows) {
            failure_ = QStringLiteral("a PDF-fájl %1. oldala nem rajzolható ki").arg(page);
            return {};
        }
        for (int y = 0; y < rows; ++y) {
            std::memcpy(picture.scanLine(top + y), band.constScanLine(y), size_t(3 * size.width()));
        }
    }
    return picture;
}
