/*
 * Checks a picture's channel masks, then uses them to turn rows of 16- or 32-bit little-endian
 * pixels into RGB888. The masks must pass the check before an object is built from them, because
 * the per-channel shifts and scaling rely on unbroken runs of bits. The constructor prepares each
 * channel once, so converting a row is mostly table lookups. Nothing changes after construction.
 */
#include "platform/BmpMasks.h"

#include <QtEndian>
#include <bit>

namespace {

template <typename Word> quint32 PixelAt(const uchar* row, qint64 x) {
    return qFromLittleEndian<Word>(row + x * qint64(sizeof(Word)));
}

// The quotient is never exactly halfway (twice the numerator would have to be an odd multiple of
// 255), so adding 127 before the division rounds it.
uchar OnWhite(unsigned colour, unsigned alpha) {
    // Black at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
    return uchar((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

} // namespace

QString BmpMasks::Problem(const Masks& masks, int bits) {
    static const char* const kChannels[] = {"a vörös", "a zöld", "a kék", "az alfa"};
    for (std::size_t c = 0; c < masks.size(); ++c) {
        const quint32 mask = masks[c];
        const QString channel = QString::fromUtf8(kChannels[c]);
        const QString hex = QStringLiteral("0x%1").arg(mask, 0, 16);
        if (mask == 0) {
            if (c == 3) {
                continue;
            }
            return QStringLiteral("hibás színmaszk: %1 csatorna maszkja 0").arg(channel);
        }
        if (bits == 16 && mask > 0xFFFF) {
            return QStringLiteral("hibás színmaszk: %1 csatorna maszkja (%2) túlnyúlik a 16 bites "
                                  "képponton")
                .arg(channel, hex);
        }
        // The zero case has to be gone by now, since shifting by countr_zero(0) = 32 is undefined.
        // A single run shifts down to 2^n - 1, which shares no bit with its successor: 0x07E0
        // becomes 0x3F and passes, 0x50 becomes 5 and fails on 5 & 6 = 4. A full 32-bit mask wraps
        // to 0 and passes.
        const quint32 run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0) {
            return QStringLiteral("hibás színmaszk: %1 csatorna maszkja (%2) nem összefüggő")
                .arg(channel, hex);
        }
        for (std::size_t d = 0; d < c; ++d) {
            if ((mask & masks[d]) != 0) {
                return QStringLiteral("hibás színmaszk: %1 és %2 csatorna maszkja átfedi egymást")
                    .arg(QString::fromUtf8(kChannels[d]), channel);
            }
        }
    }
    return {};
}

BmpMasks::BmpMasks(const Masks& masks, int bits) : bits_(bits) {
    constexpr quint32 kTableMax = 0xFFFF;
    for (std::size_t c = 0; c < masks.size(); ++c) {
        Channel& channel = channels_[c];
        channel.mask = masks[c];
        // An absent alpha keeps max 0 and an empty table, so calling that channel would divide by
        // zero.
        if (channel.mask == 0) {
            continue;
        }
        channel.shift = std::countr_zero(channel.mask);
        channel.max = channel.mask >> channel.shift;
        // Caps a table at 65536 bytes; Scaled needs max, so it is set first.
        if (channel.max <= kTableMax) {
            channel.table.resize(std::size_t(channel.max) + 1);
            for (quint32 v = 0; v <= channel.max; ++v) {
                channel.table[v] = channel.Scaled(v);
            }
        }
    }
}

// round(255 v / max) for an odd max = 2^n - 1: never exactly halfway (510 v would have to be an
// odd multiple of max), so the rounding needs no tie rule.
uchar BmpMasks::Channel::Scaled(quint32 value) const {
    // Widened to 64 bits because 510 times a wide channel's value overflows 32. For 5 bits, 16
    // gives (8160 + 31) / 62 = 132.
    return uchar((quint64(value) * 510 + max) / (quint64(max) * 2));
}

uchar BmpMasks::Channel::operator()(quint32 pixel) const {
    const quint32 value = (pixel & mask) >> shift;
    return table.empty() ? Scaled(value) : table[value];
}

bool BmpMasks::UsesAlpha(const uchar* row, qint64 width) const {
    for (qint64 x = 0; x < width; ++x) {
        const quint32 pixel = bits_ == 16 ? PixelAt<quint16>(row, x) : PixelAt<quint32>(row, x);
        if ((pixel & channels_[3].mask) != 0) {
            return true;
        }
    }
    return false;
}

template <typename Word>
void BmpMasks::WordsToRgb(const uchar* row, uchar* rgb, qint64 width) const {
    for (qint64 x = 0; x < width; ++x, rgb += 3) {
        const quint32 pixel = PixelAt<Word>(row, x);
        rgb[0] = channels_[0](pixel);
        rgb[1] = channels_[1](pixel);
        rgb[2] = channels_[2](pixel);
    }
}

template <typename Word>
void BmpMasks::WordsOverWhite(const uchar* row, uchar* rgb, qint64 width) const {
    for (qint64 x = 0; x < width; ++x, rgb += 3) {
        const quint32 pixel = PixelAt<Word>(row, x);
        const unsigned alpha = channels_[3](pixel);
        rgb[0] = OnWhite(channels_[0](pixel), alpha);
        rgb[1] = OnWhite(channels_[1](pixel), alpha);
        rgb[2] = OnWhite(channels_[2](pixel), alpha);
    }
}

// Pass overWhite only when HasAlpha() is true, as that path evaluates the alpha channel for every
// pixel.
void BmpMasks::ToRgb(const uchar* row, uchar* rgb, qint64 width, bool overWhite) const {
    if (bits_ == 16 && overWhite) {
        WordsOverWhite<quint16>(row, rgb, width);
    } else if (bits_ == 16) {
        WordsToRgb<quint16>(row, rgb, width);
    } else if (overWhite) {
        WordsOverWhite<quint32>(row, rgb, width);
    } else {
        WordsToRgb<quint32>(row, rgb, width);
    }
}
