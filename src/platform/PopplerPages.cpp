// The PDF module: PdfPages on poppler's Qt 6 binding, built as a library of its own.

#include "platform/PdfPages.h"

#include <QPainter>
#include <QVariant>
#include <memory>
#include <poppler-qt6.h>

namespace {

class PopplerPages : public PdfPages {
public:
    explicit PopplerPages(std::unique_ptr<Poppler::Document> document)
        : document_(std::move(document)) {}

    int PageCount() const override { return document_->numPages(); }

    QSizeF PagePoints(int page) const override {
        const std::unique_ptr<Poppler::Page> at = document_->page(page - 1);
        return at ? at->pageSizeF() : QSizeF();
    }

    QImage Drawn(int page, double dpi) const override {
        const std::unique_ptr<Poppler::Page> at = document_->page(page - 1);
        return at ? at->renderToImage(dpi, dpi) : QImage();
    }

    bool Draw(int page, int dpi, QImage& picture) const override {
        const std::unique_ptr<Poppler::Page> at = document_->page(page - 1);
        if (!at) {
            return false;
        }
        QPainter painter(&picture);
        return at->renderToPainter(&painter, dpi, dpi, 0, 0, picture.width(), picture.height());
    }

private:
    std::unique_ptr<Poppler::Document> document_;
};

// Poppler tells what it finds wrong in a file on the standard error output; the program tells
// the user in its own words instead.
void Quietly(const QString&, const QVariant&) {}

// The document poppler read, checked and set up for drawing; null, with the reason in failure.
PdfPages* Checked(std::unique_ptr<Poppler::Document> document, QString& failure) {
    if (!document) {
        failure = QStringLiteral("a fájl nem olvasható PDF-dokumentum (sérült vagy csonka)");
        return nullptr;
    }
    if (document->isLocked()) {
        failure = QStringLiteral("a PDF-fájl jelszóval védett");
        return nullptr;
    }
    if (document->numPages() < 1) {
        failure = QStringLiteral("a PDF-fájlban nincs egyetlen oldal sem");
        return nullptr;
    }
    // Anti-aliased lines and text, as a viewer shows the page, drawn by poppler's QPainter
    // backend straight into the picture's own memory in one pass; the default backend draws into
    // a bitmap of its own of 5 bytes a pixel, to be copied, and works through the whole page again
    // for every band of a page drawn in bands to spare memory.
    document->setRenderBackend(Poppler::Document::QPainterBackend);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return new PopplerPages(std::move(document));
}

} // namespace

extern "C" Q_DECL_EXPORT PdfPages* ZelmoraOpenPdfPages(const QString& fileName, QString& failure) {
    Poppler::setDebugErrorFunction(Quietly, QVariant());
    return Checked(Poppler::Document::load(fileName), failure);
}

extern "C" Q_DECL_EXPORT PdfPages* ZelmoraOpenPdfData(const QByteArray& bytes, QString& failure) {
    Poppler::setDebugErrorFunction(Quietly, QVariant());
    return Checked(Poppler::Document::loadFromData(bytes), failure);
}
