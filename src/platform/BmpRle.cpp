#include "platform/BmpRle.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The stream read in blocks.
class ByteStream {
public:
    explicit ByteStream(std::FILE* file) : file_(file), buffer_(64 * 1024) {}

    // False at the end of the file or on a read error.
    bool Next(uchar& byte) {
        if (next_ == end_) {
            end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            next_ = 0;
            if (end_ == 0) {
                return false;
            }
        }
        byte = buffer_[next_++];
        return true;
    }

    BmpRleEnd Ended() const {
        return {std::ferror(file_) != 0 ? BmpRleEnd::ReadError : BmpRleEnd::EndOfFile};
    }

private:
    std::FILE* file_;
    std::vector<uchar> buffer_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

// The picture with its cursor: x from the left, y in rows from the bottom, both held at the
// picture's width and height once past them.
class Canvas {
public:
    explicit Canvas(QImage& image)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
          height_(image.height()), colours_(unsigned(image.colorCount())) {}

    // `count` pixels of one index from the cursor on; false when one that lands inside the
    // picture has no colour.
    bool Fill(unsigned index, qint64 count) {
        const qint64 inside = y_ < height_ ? std::min(count, width_ - x_) : 0;
        if (inside > 0) {
            if (index >= colours_) {
                badIndex_ = index;
                return false;
            }
            std::memset(bits_ + stride_ * (height_ - 1 - y_) + x_, int(index), std::size_t(inside));
        }
        x_ = std::min(x_ + count, width_);
        return true;
    }

    BmpRleEnd OutsidePalette() const { return {BmpRleEnd::OutsidePalette, badIndex_}; }

    void NextLine() {
        x_ = 0;
        y_ = std::min(y_ + 1, height_);
    }

    void Jump(qint64 right, qint64 up) {
        x_ = std::min(x_ + right, width_);
        y_ = std::min(y_ + up, height_);
    }

private:
    uchar* bits_;
    qint64 stride_;
    qint64 width_;
    qint64 height_;
    unsigned colours_;
    qint64 x_ = 0;
    qint64 y_ = 0;
    unsigned badIndex_ = 0;
};

} // namespace

BmpRleEnd platform::DecodeBmpRle(std::FILE* file, bool fourBits, QImage& image) {
    image.fill(0);
    ByteStream in(file);
    Canvas canvas(image);
    for (;;) {
        uchar count = 0;
        uchar code = 0;
        if (!in.Next(count) || !in.Next(code)) {
            return in.Ended();
        }
        if (count > 0) { // a run; RLE4 alternates the byte's high and low index
            const unsigned high = fourBits ? unsigned(code >> 4) : code;
            const unsigned low = fourBits ? unsigned(code & 0x0F) : code;
            bool inPalette = high != low || canvas.Fill(high, count);
            for (int i = 0; high != low && i < count && inPalette; ++i) {
                inPalette = canvas.Fill(i % 2 == 0 ? high : low, 1);
            }
            if (!inPalette) {
                return canvas.OutsidePalette();
            }
        } else if (code == 0) {
            canvas.NextLine();
        } else if (code == 1) {
            return {BmpRleEnd::EndOfBitmap};
        } else if (code == 2) {
            uchar right = 0;
            uchar up = 0;
            if (!in.Next(right) || !in.Next(up)) {
                return in.Ended();
            }
            canvas.Jump(right, up);
        } else { // an absolute run of `code` indexes
            const int bytes = fourBits ? (code + 1) / 2 : code;
            for (int i = 0; i < bytes; ++i) {
                uchar byte = 0;
                if (!in.Next(byte)) {
                    return in.Ended();
                }
                const bool inPalette = fourBits
                                           ? canvas.Fill(unsigned(byte >> 4), 1) &&
                                                 (2 * i + 1 == code || canvas.Fill(byte & 0x0Fu, 1))
                                           : canvas.Fill(byte, 1);
                if (!inPalette) {
                    return canvas.OutsidePalette();
                }
            }
            uchar padding = 0;
            if (bytes % 2 == 1 && !in.Next(padding)) {
                return in.Ended();
            }
        }
    }
}
