#pragma once

#include "platform/PdfDocument.h"
#include "platform/PixelStore.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

// The diagram picture: loaded by the file name's extension, its pixels read as an RGB image of any
// region, whatever form they are kept in.
class TPicture {
public:
    // Throws zelmora::Exception whose message names the file and the reason; after a failure the
    // picture is empty. A PDF file gives its first page at PdfDocument::kDefaultResolution.
    // systemName, where given, is the name's bytes as the system has them, for a name that is no
    // text in the system's encoding (an old archive's ISO-8859-2 name given on the command line);
    // fileName then only names the file in the messages.
    void LoadFromFile(const QString& fileName, const QByteArray& systemName = {});
    // A PDF file, told by its extension, as the open dialog offers it.
    static bool IsPdf(const QString& fileName);
    // The PDF file opened, for its pages to be counted, shown and loaded; throws
    // zelmora::Exception, as LoadFromFile does, when it cannot be read as a PDF, is locked by a
    // password or has no page. No picture changes.
    static PdfDocument OpenPdf(const QString& fileName);
    // The highest resolution up to `dpi` at which the page stays within the size limits of every
    // picture.
    static int PdfResolution(const PdfDocument& document, int page, int dpi);
    // Replaces the picture with the page drawn at PdfResolution(dpi); throws as LoadFromFile
    // does, and the picture is then empty.
    void LoadFromPdfPage(PdfDocument& document, int page, int dpi);
    // Takes the picture on the clipboard; false, and nothing changed, when it holds none. A
    // picture beyond the size limits (told from its header before it is decoded, where its format
    // allows) or one that cannot be decoded throws zelmora::Exception and changes nothing either.
    bool LoadFromClipboard();
    // Decodes a file's bytes held in memory (the picture a work file keeps) as the file would be
    // decoded, its format told by the suffix; a refusal's message begins with `picture` ("A(z) …
    // munkafájl képe"). Throws as LoadFromFile does and changes nothing then. Shows no busy cursor,
    // so that it may run on a thread of its own.
    void LoadFromBytes(QByteArray bytes, const QString& suffix, const QString& picture);
    // The same for a PDF file's bytes: the page drawn as LoadFromPdfPage draws it at `dpi`.
    void LoadFromPdfBytes(const QByteArray& bytes, int page, int dpi, const QString& picture);
    // Replaces the picture with a new one of this size (the straightened picture), its pixels
    // drawn by `draw` into an image of RGB888 rows, or of Grayscale8 ones where `grey`, which the
    // picture then keeps as it is. A size beyond the limits of a loaded picture, or no memory for
    // it, throws zelmora::Exception as LoadFromFile does, naming `picture`, before `draw` runs;
    // nothing changes then.
    void LoadDrawn(int width, int height, bool grey, const std::function<void(QImage&)>& draw,
                   const QString& picture);

    int Width() const { return pixels_.Width(); }
    int Height() const { return pixels_.Height(); }
    bool Empty() const { return pixels_.Empty(); }
    // The region's pixels in QImage::Format_RGB32 (0xffRRGGBB words), the form a painter draws
    // without converting; a null image if there is no memory for it. The region must lie inside
    // the picture.
    QImage ReadRgb(const QRect& region) const { return pixels_.ReadRgb(region); }
    // The region of the picture reduced `level` times to half its size, for a reduced view (see
    // PixelStore::ReadReducedRgb).
    QImage ReadReducedRgb(int level, const QRect& region) const {
        return pixels_.ReadReducedRgb(level, region);
    }
    // The memory the pixels take: a palette or grey picture one byte a pixel (a two-colour one an
    // eighth), a colour JPEG its planes (1.5 bytes a pixel at 4:2:0), anything else three.
    qsizetype HeldBytes() const { return pixels_.HeldBytes(); }
    // The memory the reduced copies take now; at most a third of HeldBytes.
    qsizetype ReducedBytes() const { return pixels_.ReducedBytes(); }
    // Whether every pixel is grey (see PixelStore::IsGrey).
    bool IsGrey() const { return pixels_.IsGrey(); }

    // The file patterns LoadFromFile accepts ("*.bmp", "*.jpg", ...), sorted, for a file dialog.
    static QStringList LoadablePatterns();

private:
    // LoadFromPdfPage without the busy cursor; `picture` begins a refusal's message.
    void RenderPdfPage(PdfDocument& document, int page, int dpi, const QString& picture);

    PixelStore pixels_;
};
