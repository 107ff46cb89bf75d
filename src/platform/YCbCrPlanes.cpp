#include "platform/YCbCrPlanes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The per-row work below is vector code. On x86-64 it is compiled twice, for SSE2 and for AVX2,
// and the processor's best is chosen once at start (function multiversioning).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_VECTORS
#endif

namespace {

using Plane = YCbCrPlanes::Plane;
using Upsampling = YCbCrPlanes::Upsampling;

// libjpeg's YCbCr to RGB conversion in 16-bit fixed point (its tables hold these products), with
// Cb' = Cb - 128 and Cr' = Cr - 128:
//   R = Y + ((91881 Cr' + 2^15) >> 16)
//   G = Y + ((-22554 Cb' - 46802 Cr' + 2^15) >> 16)
//   B = Y + ((116130 Cb' + 2^15) >> 16)
// each limited to 0..255; the constants are 1.402, 0.34414, 0.71414 and 1.772 in 16 fraction bits,
// and >> rounds towards minus infinity. Whole multiples of 2^16 leave the shift unchanged, so
// 91881 = 2^16 + 26345, -46802 = -2^16 + 18734 and 116130 = 2^17 - 14942 give the same results
// with factors that fit in 16 bits.
constexpr int kRedFraction = 26345;
constexpr int kGreenFromCb = -22554;
constexpr int kGreenFraction = 18734;
constexpr int kBlueFraction = -14942;

QRgb Pixel(int y, int cb, int cr) {
    constexpr int kHalf = 1 << 15;
    const int b = cb - 128;
    const int r = cr - 128;
    const int red = y + r + ((kRedFraction * r + kHalf) >> 16);
    const int green = y - r + ((kGreenFromCb * b + kGreenFraction * r + kHalf) >> 16);
    const int blue = y + 2 * b + ((kBlueFraction * b + kHalf) >> 16);
    return 0xff000000u | unsigned(std::clamp(red, 0, 255)) << 16 |
           unsigned(std::clamp(green, 0, 255)) << 8 | unsigned(std::clamp(blue, 0, 255));
}

WIDE_VECTORS void ConvertRow(const uchar* luma, const uchar* cb, const uchar* cr, int count,
                             QRgb* out) {
    int x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time in 16-bit lanes. (v * c + 2^15) >> 16 for one product is
    // (mulhi(2v, c) + 1) >> 1, where mulhi keeps the high half of the 32-bit product; green's sum
    // of two products is formed in 32 bits by multiply-add. Saturating packs limit to 0..255.
    const __m128i zero = _mm_setzero_si128();
    const __m128i centre = _mm_set1_epi16(128);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i half = _mm_set1_epi32(1 << 15);
    const __m128i redFraction = _mm_set1_epi16(kRedFraction);
    const __m128i blueFraction = _mm_set1_epi16(kBlueFraction);
    const __m128i greenFactors =
        _mm_set1_epi32(int((unsigned(kGreenFraction) << 16) | (unsigned(kGreenFromCb) & 0xffffu)));
    const __m128i opaque = _mm_set1_epi8(char(0xff));
    for (; x + 8 <= count; x += 8) {
        const auto load = [&zero, x](const uchar* from) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + x)),
                                     zero);
        };
        const __m128i y = load(luma);
        const __m128i b = _mm_sub_epi16(load(cb), centre);
        const __m128i r = _mm_sub_epi16(load(cr), centre);
        const auto scaled = [&one](__m128i v, __m128i fraction) {
            return _mm_srai_epi16(
                _mm_add_epi16(_mm_mulhi_epi16(_mm_add_epi16(v, v), fraction), one), 1);
        };
        const __m128i red = _mm_add_epi16(_mm_add_epi16(y, r), scaled(r, redFraction));
        const __m128i blue =
            _mm_add_epi16(_mm_add_epi16(y, _mm_add_epi16(b, b)), scaled(b, blueFraction));
        const auto greenPart = [&](__m128i pairs) {
            return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, greenFactors), half), 16);
        };
        const __m128i green = _mm_add_epi16(_mm_sub_epi16(y, r),
                                            _mm_packs_epi32(greenPart(_mm_unpacklo_epi16(b, r)),
                                                            greenPart(_mm_unpackhi_epi16(b, r))));
        // Little-endian 0xffRRGGBB: the bytes blue, green, red, 0xff.
        const __m128i blueGreen =
            _mm_unpacklo_epi8(_mm_packus_epi16(blue, zero), _mm_packus_epi16(green, zero));
        const __m128i redOpaque = _mm_unpacklo_epi8(_mm_packus_epi16(red, zero), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_unpacklo_epi16(blueGreen, redOpaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                         _mm_unpackhi_epi16(blueGreen, redOpaque));
    }
#endif
    for (; x < count; ++x) {
        out[x] = Pixel(luma[x], cb[x], cr[x]);
    }
}

// The plane row that the vertical triangle filter weighs in at a quarter for picture row y: the
// row above for an even y, the row below for an odd one; past the plane's edge its edge row again.
int FarRow(int y, int height) {
    const int row = y >> 1;
    return (y & 1) != 0 ? std::min(row + 1, height - 1) : std::max(row - 1, 0);
}

// sample(c) for the plane columns first - 1 to last + 1 into wide[0] onwards; past the plane's
// edges (column -1, column width) the edge column's value again, as libjpeg's filters see it.
template <typename Sample>
void WithMargins(int first, int last, int width, std::int16_t* wide, Sample sample) {
    const int from = std::max(first - 1, 0);
    const int to = std::min(last + 1, width - 1);
    std::int16_t* at = wide + (from - (first - 1));
    for (int c = from; c <= to; ++c) {
        at[c - from] = std::int16_t(sample(c));
    }
    if (first == 0) {
        wide[0] = wide[1];
    }
    if (last == width - 1) {
        wide[last - first + 2] = wide[last - first + 1];
    }
}

// The triangle filter across: each value of wide[1 .. pairs] makes two pixels, 3/4 of it and 1/4
// of its left neighbour, then 3/4 of it and 1/4 of its right one, with libjpeg's rounding.
template <int kShift, int kLeftBias, int kRightBias>
void Pairs(const std::int16_t* wide, int pairs, uchar* out) {
    for (int k = 1; k <= pairs; ++k) {
        const int nearer = 3 * wide[k];
        out[2 * k - 2] = uchar((nearer + wide[k - 1] + kLeftBias) >> kShift);
        out[2 * k - 1] = uchar((nearer + wide[k + 1] + kRightBias) >> kShift);
    }
}

// Picture row y, columns [left, left + count), of a plane brought to the picture's size: the
// plane's own row where it has the picture's size, else written into `out` (count + 2 bytes).
// `wide` holds count / 2 + 3 numbers of work space.
WIDE_VECTORS const uchar* Upsampled(const Plane& plane, int y, int left, int count, uchar* out,
                                    std::int16_t* wide) {
    // The plane columns under the first and the last picture column, for the filters across.
    const int first = left >> 1;
    const int last = (left + count - 1) >> 1;
    switch (plane.upsampling) {
    case Upsampling::FullSize:
        return plane.Row(y) + left;
    case Upsampling::Replicate: {
        const uchar* row = plane.Row(y / plane.vExpand);
        for (int i = 0; i < count; ++i) {
            out[i] = row[(left + i) / plane.hExpand];
        }
        return out;
    }
    case Upsampling::FancyH1V2: {
        // 3/4 of the nearer row and 1/4 of the farther one, rounding alternately down and up.
        const uchar* near = plane.Row(y >> 1) + left;
        const uchar* far = plane.Row(FarRow(y, plane.height)) + left;
        const int bias = (y & 1) != 0 ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            out[i] = uchar((3 * near[i] + far[i] + bias) >> 2);
        }
        return out;
    }
    case Upsampling::FancyH2V1: {
        const uchar* row = plane.Row(y);
        WithMargins(first, last, plane.width, wide, [row](int c) { return row[c]; });
        Pairs<2, 1, 2>(wide, last - first + 1, out);
        return out + (left & 1);
    }
    case Upsampling::FancyH2V2: {
        // The vertical filter first (3 x the nearer row + the farther one), then the filter across
        // those column sums: 9/16, 3/16, 3/16 and 1/16 of the four nearest samples.
        const uchar* near = plane.Row(y >> 1);
        const uchar* far = plane.Row(FarRow(y, plane.height));
        WithMargins(first, last, plane.width, wide,
                    [near, far](int c) { return 3 * near[c] + far[c]; });
        Pairs<4, 8, 7>(wide, last - first + 1, out);
        return out + (left & 1);
    }
    }
    return out;
}

} // namespace

YCbCrPlanes::YCbCrPlanes(int width, int height, std::array<Plane, 3> planes)
    : width_(width), height_(height), planes_(std::move(planes)) {}

qsizetype YCbCrPlanes::HeldBytes() const {
    qsizetype bytes = 0;
    for (const Plane& plane : planes_) {
        bytes += plane.Bytes();
    }
    return bytes;
}

QImage YCbCrPlanes::ReadRgb(const QRect& region) const {
    QImage rgb(region.size(), QImage::Format_RGB32);
    if (rgb.isNull()) {
        return rgb;
    }
    const int left = region.x();
    const int count = region.width();
    const std::size_t room = std::size_t(count) + 2;
    std::vector<uchar> upsampled(3 * room);
    std::vector<std::int16_t> wide(std::size_t(count) / 2 + 3);
    for (int y = 0; y < region.height(); ++y) {
        const int row = region.y() + y;
        const uchar* samples[3];
        for (std::size_t c = 0; c < 3; ++c) {
            samples[c] =
                Upsampled(planes_[c], row, left, count, upsampled.data() + c * room, wide.data());
        }
        ConvertRow(samples[0], samples[1], samples[2], count,
                   reinterpret_cast<QRgb*>(rgb.scanLine(y)));
    }
    return rgb;
}
