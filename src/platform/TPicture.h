#pragma once

#include "platform/PixelStore.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// The diagram picture: loaded by the file name's extension, its pixels read as an RGB image of any
// region, whatever form they are kept in.
class TPicture {
public:
    // Throws zelmora::Exception whose message names the file and the reason; after a failure the
    // picture is empty. systemName, where given, is the name's bytes as the system has them, for a
    // name that is no text in the system's encoding (an old archive's ISO-8859-2 name given on the
    // command line); fileName then only names the file in the messages.
    void LoadFromFile(const QString& fileName, const QByteArray& systemName = {});
    // Takes the picture on the clipboard; false, and nothing changed, when it holds none. A
    // picture beyond the size limits (told from its header before it is decoded, where its format
    // allows) or one that cannot be decoded throws zelmora::Exception and changes nothing either.
    bool LoadFromClipboard();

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
