#pragma once

#include "platform/PixelStore.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// The diagram picture: loaded by the file name's extension, its pixels read as RGB888 rows of a
// region, whatever form they are kept in.
class TPicture {
public:
    // Throws zelmora::Exception whose message names the file and the reason; after a failure the
    // picture is empty.
    void LoadFromFile(const QString& fileName);
    // Takes an already decoded image (a pasted screenshot).
    void Assign(QImage image);

    int Width() const { return pixels_.Width(); }
    int Height() const { return pixels_.Height(); }
    bool Empty() const { return pixels_.Empty(); }
    // The region's pixels, 3 bytes each (red, green, blue), row after row with `stride` bytes from
    // the start of one row to the next. The region must lie inside the picture.
    void ReadRgb(const QRect& region, uchar* rgb, qsizetype stride) const {
        pixels_.ReadRgb(region, rgb, stride);
    }
    // The memory the pixels take: a palette or grey picture one byte a pixel (a two-colour one an
    // eighth), anything else three.
    qsizetype HeldBytes() const { return pixels_.HeldBytes(); }

    // The file patterns LoadFromFile accepts ("*.bmp", "*.jpg", ...), sorted, for a file dialog.
    static QStringList LoadablePatterns();

private:
    PixelStore pixels_;
};
