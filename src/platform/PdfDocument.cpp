#include "platform/PdfDocument.h"

#include "platform/PixelStore.h"

#include <QPainter>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <poppler-qt6.h>

namespace {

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
    // Anti-aliased lines and text, as a viewer shows the page, drawn by poppler's QPainter
    // backend straight into the picture's own memory in one pass; the default backend draws into
    // a bitmap of its own of 5 bytes a pixel, to be copied, and works through the whole page again
    // for every band of a page drawn in bands to spare memory.
    document_->setRenderBackend(Poppler::Document::QPainterBackend);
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
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (!at->renderToPainter(&painter, dpi, dpi, 0, 0, size.width(), size.height())) {
        failure_ = QStringLiteral("a PDF-fájl %1. oldala nem rajzolható ki").arg(page);
        return {};
    }
    return picture;
}
