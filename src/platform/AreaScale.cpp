#include "platform/AreaScale.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A target pixel covers less than two source pixels' width, so it meets at most three: the
// first, counted from the source image's own edge, and the next two (repeating the last one
// where the source ends), with weights out of 256 that add up to 256.
struct Taps {
    std::array<int, 3> at{};
    std::array<quint32, 3> weights{};
};

// The taps of the target pixels from `first` on, `count` of them, along one axis of a source of
// `size` pixels from `origin`: in units of 1 / n source pixel, source pixel i spans
// [i n, (i + 1) n) and target pixel t spans [t d, (t + 1) d).
std::vector<Taps> TapsAlong(int first, int count, int origin, int size, qint64 n, qint64 d) {
    std::vector<Taps> taps(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const qint64 start = qint64(first + k) * d;
        const qint64 end = start + d;
        const qint64 firstPixel = start / n;
        Taps& tap = taps[size_t(k)];
        quint32 given = 0;
        for (int i = 0; i < 3; ++i) {
            const qint64 low = std::max(start, (firstPixel + i) * n);
            const qint64 high = std::min(end, (firstPixel + i + 1) * n);
            const qint64 covered = std::max<qint64>(high - low, 0);
            // The last tap takes what rounding left, so that the weights add up to 256.
            const quint32 weight =
                i == 2 ? 256 - given : std::min(quint32((covered * 256 + d / 2) / d), 256 - given);
            tap.weights[size_t(i)] = weight;
            tap.at[size_t(i)] = std::min(int(firstPixel - origin) + i, size - 1);
            given += weight;
        }
    }
    return taps;
}

// The weighted sum of three pixels, each channel rounded: red and blue are carried in one word
// and green in another, 8.8 fixed point in lanes that the weights' sum of 256 keeps from
// overflowing.
inline quint32 Blend(quint32 a, quint32 b, quint32 c, quint32 wa, quint32 wb, quint32 wc) {
    const quint32 redBlue =
        (a & 0xff00ffu) * wa + (b & 0xff00ffu) * wb + (c & 0xff00ffu) * wc + 0x800080u;
    const quint32 green = (a & 0xff00u) * wa + (b & 0xff00u) * wb + (c & 0xff00u) * wc + 0x8000u;
    return 0xff000000u | ((redBlue >> 8) & 0xff00ffu) | ((green >> 8) & 0xff00u);
}

} // namespace

QImage platform::AreaReduced(const QImage& source, QPoint origin, qint64 numerator,
                             qint64 denominator, const QRect& target) {
    const std::vector<Taps> across = TapsAlong(target.left(), target.width(), origin.x(),
                                               source.width(), numerator, denominator);
    const std::vector<Taps> down = TapsAlong(target.top(), target.height(), origin.y(),
                                             source.height(), numerator, denominator);
    // Across first, every source row the target's rows meet; then down, row by row.
    const int firstRow = down.front().at[0];
    const int rows = down.back().at[2] + 1 - firstRow;
    QImage narrowed(target.width(), rows, QImage::Format_RGB32);
    QImage reduced(target.size(), QImage::Format_RGB32);
    if (narrowed.isNull() || reduced.isNull()) {
        return {};
    }
    const int width = target.width();
    for (int y = 0; y < rows; ++y) {
        const auto* from = reinterpret_cast<const quint32*>(source.constScanLine(firstRow + y));
        auto* to = reinterpret_cast<quint32*>(narrowed.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Taps& tap = across[size_t(x)];
            to[x] = Blend(from[tap.at[0]], from[tap.at[1]], from[tap.at[2]], tap.weights[0],
                          tap.weights[1], tap.weights[2]);
        }
    }
    for (int y = 0; y < target.height(); ++y) {
        const Taps& tap = down[size_t(y)];
        auto row = [&](int i) {
            return reinterpret_cast<const quint32*>(
                narrowed.constScanLine(tap.at[size_t(i)] - firstRow));
        };
        const quint32* a = row(0);
        const quint32* b = row(1);
        const quint32* c = row(2);
        const quint32 wa = tap.weights[0];
        const quint32 wb = tap.weights[1];
        const quint32 wc = tap.weights[2];
        auto* to = reinterpret_cast<quint32*>(reduced.scanLine(y));
        for (int x = 0; x < width; ++x) {
            to[x] = Blend(a[x], b[x], c[x], wa, wb, wc);
        }
    }
    return reduced;
}
