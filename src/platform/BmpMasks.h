#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

// The channel masks of a 16- or 32-bit BMP pixel (red, green, blue, alpha; an alpha mask of 0
// means none) and the RGB888 rows they give. A channel of n bits with value v becomes
// round(255 v / (2^n - 1)): full scale stays 255 and 8-bit channels pass unchanged.
class BmpMasks {
public:
    using Masks = std::array<quint32, 4>;

    // Empty when every mask is one run of bits inside a pixel of `bits` bits, no two masks share
    // a bit and only the alpha mask is 0; the reason otherwise, as a Hungarian phrase.
    static QString Problem(const Masks& masks, int bits);

    // For masks that passed Problem.
    BmpMasks(const Masks& masks, int bits);

    bool HasAlpha() const { return channels_[3].mask != 0; }
    // Whether some pixel of the row has a non-zero alpha value.
    bool UsesAlpha(const uchar* row, qint64 width) const;
    // A row of pixels into RGB888. With overWhite each pixel is laid over white by its alpha:
    // round((c a + 255 (255 - a)) / 255), c and a already scaled to 0..255.
    void ToRgb(const uchar* row, uchar* rgb, qint64 width, bool overWhite) const;

private:
    struct Channel {
        quint32 mask = 0;
        int shift = 0;
        quint32 max = 0;
        std::vector<uchar> table; // channels up to 16 bits wide; wider ones are computed
        uchar Scaled(quint32 value) const;
        uchar operator()(quint32 pixel) const;
    };

    template <typename Word> void WordsToRgb(const uchar* row, uchar* rgb, qint64 width) const;
    template <typename Word> void WordsOverWhite(const uchar* row, uchar* rgb, qint64 width) const;

    int bits_;
    std::array<Channel, 4> channels_;
};
