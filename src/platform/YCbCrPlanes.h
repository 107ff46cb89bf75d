#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <memory>

// The Y, Cb and Cr planes of a colour JPEG at the file's own sampling, as libjpeg's raw-data
// interface decodes them, and the RGB of any region made from them when it is asked for, with the
// upsampling and the integer colour conversion of libjpeg's own RGB decode, so that every pixel is
// the one libjpeg writes. The planes of a 4:2:0 picture take 1.5 bytes a pixel.
class YCbCrPlanes {
public:
    // How a plane is brought to the picture's size: what libjpeg chooses for its sampling factors
    // with its default fancy upsampling.
    enum class Upsampling {
        FullSize,  // sampled like the picture
        FancyH2V1, // half as wide: linear interpolation across ("triangle" filter)
        FancyH1V2, // half as tall: linear interpolation down
        FancyH2V2, // half as wide and half as tall: linear interpolation both ways
        Replicate, // each sample repeated hExpand times across and vExpand times down
    };

    struct Plane {
        int width = 0; // the component's size in samples; the samples past it are block padding
        int height = 0;
        qsizetype stride = 0; // bytes from one row to the next
        Upsampling upsampling = Upsampling::FullSize;
        int hExpand = 1;
        int vExpand = 1;
        std::unique_ptr<uchar[]> samples; // height rows of stride bytes

        const uchar* Row(int y) const { return samples.get() + stride * y; }
        qsizetype Bytes() const { return stride * height; }
    };

    YCbCrPlanes(int width, int height, std::array<Plane, 3> planes);

    int Width() const { return width_; }
    int Height() const { return height_; }
    qsizetype HeldBytes() const;

    // The region's pixels in QImage::Format_RGB32; a null image if there is no memory for it. The
    // region must lie inside the picture.
    QImage ReadRgb(const QRect& region) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::array<Plane, 3> planes_;
};
