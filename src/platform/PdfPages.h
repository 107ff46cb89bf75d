#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

// The pages of an open PDF file as the PDF module (libzelmora_pdf, on poppler's Qt 6 binding)
// hands them to PdfDocument. The module is loaded when the first PDF file is opened, so that
// poppler and the libraries it brings are not loaded at every start. Pages count from 1.
class PdfPages {
public:
    virtual ~PdfPages() = default;

    virtual int PageCount() const = 0;
    // The page's size in points (1/72 inch); empty when there is no such page.
    virtual QSizeF PagePoints(int page) const = 0;
    // The whole page at the resolution; a null image when it cannot be drawn.
    virtual QImage Drawn(int page, double dpi) const = 0;
    // Draws the page at the resolution onto `picture`, white and of the page's size at that
    // resolution; false when it cannot be drawn.
    virtual bool Draw(int page, int dpi, QImage& picture) const = 0;
};

// The module's entry, resolved by this name: the file opened, or null with the reason (the
// phrase a picture load error uses) in `failure` when it cannot be read as a PDF, is locked by a
// password or holds no page.
using OpenPdfPages = PdfPages* (*)(const QString& fileName, QString& failure);
inline constexpr char kOpenPdfPagesName[] = "ZelmoraOpenPdfPages";
// The same for a PDF file's bytes held in memory (the PDF a work file keeps).
using OpenPdfData = PdfPages* (*)(const QByteArray& bytes, QString& failure);
inline constexpr char kOpenPdfDataName[] = "ZelmoraOpenPdfData";
