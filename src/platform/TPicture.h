#pragma once

#include "platform/PixelStore.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// The diagram picture: loaded by the file name's extension, its pixels read as an RGB image of any
// region, whatever form they are kept in.
class TPicture {
public:
    // Throws zelmora::Exception whose message names the file and the reason; after a failure the
    // picture is empty.
    void LoadFromFile(const QString& fileName);
    // Takes the picture on the clipboard; false, and nothing changed, when it holds none. A
    // picture beyond the size limits (told from its header before it is decoded, where its format
    // allows) or one that cannot be decoded throws zelmora::Exception and changes nothing either.
    bool LoadFromClipboard();
    // Decodes a file's bytes held in memory (the picture a work file keeps) as the file would be
    // decoded, its format told by the suffix; a refusal's message begins with `picture` ("A(z) …
    // munkafájl képe"). Throws as LoadFromFile does and changes nothing then. Shows no busy cursor,
    // so that it may run on a thread of its own.
    void LoadFromBytes(QByteArray bytes, const QString& suffix, const QString& picture);

    int Width() const { return pixels_.Width(); }
    int Height() const { return pixels_.Height(); }
    bool Empty() const { return pixels_.Empty(); }
    // The region's pixels in QImage::Format_RGB32 (0xffRRGGBB words), the form a painter draws
    // without converting; a null image if there is no memory for it. The region must lie inside
    // the picture.
    QImage ReadRgb(const QRect& region) const { return pixels_.ReadRgb(region); }
    // The memory the pixels take: a palette or grey picture one byte a pixel (a two-colour one an
    // eighth), a colour JPEG its planes (1.5 bytes a pixel at 4:2:0), anything else three.
    qsizetype HeldBytes() const { return pixels_.HeldBytes(); }

    // The file patterns LoadFromFile accepts ("*.bmp", "*.jpg", ...), sorted, for a file dialog.
    static QStringList LoadablePatterns();

private:
    PixelStore pixels_;
};
