#include "core/straighten/Resampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace zelmora {

namespace {

// A tile of the new picture is made from one region of the source read at once.
constexpr std::int32_t kTileWidth = 256;
constexpr std::int32_t kTileHeight = 64;
// A tile whose region of the source would be larger (a strong warp) is made in two halves.
constexpr std::int64_t kMostRegionPixels = std::int64_t{1} << 20;
constexpr std::uint8_t kWhite = 255;

// The Catmull-Rom weights of the four pixels around a point at fraction t past the second.
void Weights(float t, float* w) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    w[0] = 0.5f * (-t3 + 2 * t2 - t);
    w[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
    w[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
    w[3] = 0.5f * (t3 - t2);
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

// A colour pixel as four floats (R, G, B and one unused), which the compiler handles as one vector.
using FourLanes = float __attribute__((vector_size(16)));

// A part of the source picture as floats: a grey level (float) or a colour (FourLanes) a pixel.
template <typename Pixel> struct Region {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0; // inclusive
    std::int32_t bottom = 0;
    std::size_t stride = 0; // pixels a row
    std::vector<Pixel> pixels;
    std::vector<std::uint8_t> rgbRow;

    void Read(const PictureSource& source) {
        stride = std::size_t(right - left + 1);
        pixels.resize(stride * std::size_t(bottom - top + 1));
        rgbRow.resize(3 * stride);
        for (std::int32_t row = top; row <= bottom; ++row) {
            source.read(row, left, std::int32_t(stride), rgbRow.data());
            Pixel* to = pixels.data() + std::size_t(row - top) * stride;
            const std::uint8_t* from = rgbRow.data();
            for (std::size_t i = 0; i < stride; ++i, from += 3) {
                if constexpr (std::is_same_v<Pixel, float>) {
                    to[i] = from[0];
                } else {
                    to[i] = FourLanes{float(from[0]), float(from[1]), float(from[2]), 0};
                }
            }
        }
    }
};

// Channels: bytes a pixel of the new picture.
template <std::size_t Channels> class Resampler {
public:
    using Pixel = std::conditional_t<Channels == 1, float, FourLanes>;

    Resampler(const PictureSource& source, const Homography& toSource, const RowTarget& target)
        : source_(source), m_(toSource.Terms()), target_(target),
          projective_(!toSource.IsSimilarity()) {}

    void Tile(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h) {
        // The tile's pixel centres map inside the quadrilateral of its corners' images.
        double least[2] = {INFINITY, INFINITY};
        double most[2] = {-INFINITY, -INFINITY};
        for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x0 + w - 1, y0},
                                   std::pair{x0 + w - 1, y0 + h - 1}, std::pair{x0, y0 + h - 1}}) {
            const FramePoint p = Map(x, y);
            least[0] = std::min(least[0], p.column);
            least[1] = std::min(least[1], p.row);
            most[0] = std::max(most[0], p.column);
            most[1] = std::max(most[1], p.row);
        }
        const double lastColumn = source_.width - 1;
        const double lastRow = source_.height - 1;
        // Two pixels of room beyond the taps for rounding between the corners and the pixels.
        const double left = std::max(std::floor(least[0]) - 2, 0.0);
        const double right = std::min(std::floor(most[0]) + 3, lastColumn);
        const double top = std::max(std::floor(least[1]) - 2, 0.0);
        const double bottom = std::min(std::floor(most[1]) + 3, lastRow);
        if (!(left <= right && top <= bottom)) {
            Fill(x0, y0, w, h);
            return;
        }
        if ((right - left + 1) * (bottom - top + 1) > double(kMostRegionPixels) && w * h > 1) {
            if (w >= h) {
                Tile(x0, y0, w / 2, h);
                Tile(x0 + w / 2, y0, w - w / 2, h);
            } else {
                Tile(x0, y0, w, h / 2);
                Tile(x0, y0 + h / 2, w, h - h / 2);
            }
            return;
        }
        region_.left = std::int32_t(left);
        region_.right = std::int32_t(right);
        region_.top = std::int32_t(top);
        region_.bottom = std::int32_t(bottom);
        region_.Read(source_);
        for (std::int32_t y = y0; y < y0 + h; ++y) {
            Row(x0, y, w);
        }
    }

private:
    FramePoint Map(double x, double y) const {
        const double d = m_[6] * x + m_[7] * y + m_[8];
        return {(m_[0] * x + m_[1] * y + m_[2]) / d, (m_[3] * x + m_[4] * y + m_[5]) / d};
    }

    void Fill(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h) {
        for (std::int32_t y = y0; y < y0 + h; ++y) {
            std::memset(target_(y) + std::size_t(x0) * Channels, kWhite, std::size_t(w) * Channels);
        }
    }

    void Row(std::int32_t x0, std::int32_t y, std::int32_t w) {
        std::uint8_t* out = target_(y) + std::size_t(x0) * Channels;
        const double width = source_.width;
        const double height = source_.height;
        // Along the row the terms grow by the first column of the mapping.
        double nx = m_[0] * x0 + m_[1] * y + m_[2];
        double ny = m_[3] * x0 + m_[4] * y + m_[5];
        double d = m_[6] * x0 + m_[7] * y + m_[8];
        for (std::int32_t i = 0; i < w; ++i, out += Channels) {
            const double sx = projective_ ? nx / d : nx;
            const double sy = projective_ ? ny / d : ny;
            nx += m_[0];
            ny += m_[3];
            d += m_[6];
            if (!(sx >= -0.5 && sx <= width - 0.5 && sy >= -0.5 && sy <= height - 0.5)) {
                std::memset(out, kWhite, Channels);
                continue;
            }
            const double fx = std::floor(sx);
            const double fy = std::floor(sy);
            Sample(std::int32_t(fx), std::int32_t(fy), float(sx - fx), float(sy - fy), out);
        }
    }

    // The pixel at (ix + tx, iy + ty), 0 <= tx, ty < 1, from the 4 x 4 taps around it.
    void Sample(std::int32_t ix, std::int32_t iy, float tx, float ty, std::uint8_t* out) const {
        float wx[4];
        float wy[4];
        Weights(tx, wx);
        Weights(ty, wy);
        std::size_t columns[4];
        const Pixel* rows[4];
        if (ix - 1 >= region_.left && ix + 2 <= region_.right && iy - 1 >= region_.top &&
            iy + 2 <= region_.bottom) {
            const Pixel* first = region_.pixels.data() +
                                 std::size_t(iy - 1 - region_.top) * region_.stride +
                                 std::size_t(ix - 1 - region_.left);
            for (std::size_t k = 0; k < 4; ++k) {
                columns[k] = k;
                rows[k] = first + k * region_.stride;
            }
        } else {
            // At the picture's edges its edge pixels stand in for the taps beyond them.
            for (std::int32_t k = 0; k < 4; ++k) {
                columns[std::size_t(k)] =
                    std::size_t(std::clamp(ix - 1 + k, region_.left, region_.right) - region_.left);
                rows[std::size_t(k)] =
                    region_.pixels.data() +
                    std::size_t(std::clamp(iy - 1 + k, region_.top, region_.bottom) - region_.top) *
                        region_.stride;
            }
        }
        Pixel sum{};
        for (std::size_t r = 0; r < 4; ++r) {
            const Pixel* row = rows[r];
            const Pixel across = wx[0] * row[columns[0]] + wx[1] * row[columns[1]] +
                                 wx[2] * row[columns[2]] + wx[3] * row[columns[3]];
            sum += wy[r] * across;
        }
        if constexpr (Channels == 1) {
            out[0] = Byte(sum);
        } else {
            for (std::size_t c = 0; c < Channels; ++c) {
                out[c] = Byte(sum[c]);
            }
        }
    }

    const PictureSource& source_;
    const std::array<double, 9>& m_;
    const RowTarget& target_;
    const bool projective_;
    Region<Pixel> region_;
};

template <std::size_t Channels>
void Resample(const PictureSource& source, const Homography& toSource, std::int32_t width,
              std::int32_t height, const RowTarget& target) {
    Resampler<Channels> resampler(source, toSource, target);
    for (std::int32_t y = 0; y < height; y += kTileHeight) {
        for (std::int32_t x = 0; x < width; x += kTileWidth) {
            resampler.Tile(x, y, std::min(kTileWidth, width - x),
                           std::min(kTileHeight, height - y));
        }
    }
}

} // namespace

void ResampleBicubic(const PictureSource& source, const Homography& toSource, std::int32_t width,
                     std::int32_t height, int channels, const RowTarget& target) {
    if (channels == 1) {
        Resample<1>(source, toSource, width, height, target);
    } else {
        Resample<3>(source, toSource, width, height, target);
    }
}

} // namespace zelmora
