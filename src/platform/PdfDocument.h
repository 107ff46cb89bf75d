#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class PdfPages;

// A PDF file read by poppler's Qt 6 binding (in the PDF module, see PdfPages), its pages drawn as
// pictures with anti-aliased lines and text on white paper. As the picture decoders do, it tells
// its failures as values: the reason, in the phrase a picture load error uses, is in Failure.
// Pages count from 1.
class PdfDocument {
public:
    // The resolution a page is drawn at unless another is chosen, in dots per inch.
    static constexpr int kDefaultResolution = 300;

    PdfDocument();
    ~PdfDocument();
    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;

    // False, with the reason in Failure, when the file cannot be read as a PDF (a damaged or cut
    // one among them), is locked by a password or holds no page, or the PDF module is missing.
    bool Open(const QString& fileName);
    // The same for a PDF file's bytes; `name` names it in the messages.
    bool OpenData(const QByteArray& bytes, const QString& name);
    const QString& FileName() const { return fileName_; }
    int PageCount() const;
    // The page's size in whole pixels at the resolution: every pixel that the page covers a part
    // of.
    QSize PixelSize(int page, int dpi) const;
    // The whole page drawn to fit into `box`, for a preview; a null image when it cannot be drawn.
    QImage Preview(int page, QSize box) const;
    // The page at the resolution as opaque QImage::Format_RGB888 pixels, drawn straight into the
    // picture's own memory, so that little more than the picture is held; a null image, with the
    // reason in Failure, when there is no memory for it or the page cannot be drawn.
    QImage Render(int page, int dpi);
    const QString& Failure() const { return failure_; }

private:
    std::unique_ptr<PdfPages> pages_;
    QString fileName_;
    QString failure_;
};
