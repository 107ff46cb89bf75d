#pragma once

#include <QImage>
#include <QRect>

// The pixels of one picture, and the one way to read them: the RGB888 rows of any region. The
// form they are held in is this class's own business.
class PixelStore {
public:
    PixelStore() = default;
    explicit PixelStore(QImage image);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull(); }

    // Writes the region's pixels, 3 bytes each (red, green, blue), row after row with `stride`
    // bytes from the start of one row to the next. The region must lie inside the picture.
    void ReadRgb(const QRect& region, uchar* rgb, qsizetype stride) const;

private:
    QImage image_;
};
