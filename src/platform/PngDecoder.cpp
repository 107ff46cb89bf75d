#include "platform/PngDecoder.h"

#include "platform/PixelStore.h"

#include <QList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <png.h>

namespace {

// Rows converted at a time where the picture is read in another form than it is kept in: at most
// 32767 pixels of 8 bytes each, 16 MiB, and its converted rows beside it.
constexpr int kBandRows = 64;

// Chunks nothing here reads, left unparsed (some of them compressed text).
constexpr png_byte kIgnoredChunks[] = {'i', 'C', 'C', 'P', 'i', 'T', 'X', 't', 't', 'E', 'X', 't',
                                       'z', 'T', 'X', 't', 'e', 'X', 'I', 'f', 's', 'P', 'L', 'T'};

// The byte order of Qt's 32-bit pixels (one word 0xAARRGGBB) and 64-bit ones (four native 16-bit
// words R, G, B, A) asks libpng for the matching transforms.
constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// libpng's error function must not return: it jumps back to the setjmp in Guarded, with only C
// frames of libpng and the trivial step lambdas in between, so no destructor is skipped.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings leave every pixel intact: a damaged ancillary chunk is dropped, an odd value ignored.
void Warn(png_structp, png_const_charp) {}

// libpng's allocations; one that fails is noted where the memory pointer points.
png_voidp Allocate(png_structp png, png_alloc_size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        *static_cast<bool*>(png_get_mem_ptr(png)) = true;
    }
    return memory;
}

void Release(png_structp, png_voidp memory) {
    std::free(memory);
}

template <typename Step> bool Guarded(png_structp png, Step&& step) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    step();
    return true;
}

QString Reason(bool outOfMemory) {
    return outOfMemory ? QStringLiteral("nincs elég memória a kép kibontásához")
                       : QStringLiteral("hibás vagy sérült PNG képadat");
}

// The palette of a palette picture, with the alpha of its transparency chunk.
QList<QRgb> PaletteOf(png_structp png, png_infop info) {
    png_colorp entries = nullptr;
    int count = 0;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_PLTE(png, info, &entries, &count);
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i) {
        const int alpha = i < alphaCount ? alphas[i] : 255;
        palette.append(qRgba(entries[i].red, entries[i].green, entries[i].blue, alpha));
    }
    return palette;
}

// The grey levels of a grey picture of `depth` bits as a palette, the level its transparency
// chunk names transparent.
QList<QRgb> GreyPalette(png_structp png, png_infop info, int depth) {
    png_color_16p transparent = nullptr;
    const bool hasTransparent =
        png_get_tRNS(png, info, nullptr, nullptr, &transparent) != 0 && transparent != nullptr;
    const int levels = 1 << depth;
    QList<QRgb> palette;
    for (int i = 0; i < levels; ++i) {
        const int grey = i * 255 / (levels - 1);
        const int alpha = hasTransparent && transparent->gray == i ? 0 : 255;
        palette.append(qRgba(grey, grey, grey, alpha));
    }
    return palette;
}

} // namespace

struct PngDecoder::State {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool outOfMemory = false;
};

PngDecoder::PngDecoder(std::FILE* file) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.file = file;
    s.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn, &s.outOfMemory,
                                     Allocate, Release);
    if (s.png != nullptr) {
        s.info = png_create_info_struct(s.png);
    }
}

PngDecoder::~PngDecoder() {
    png_destroy_read_struct(&state_->png, &state_->info, nullptr);
}

bool PngDecoder::ReadHeader() {
    State& s = *state_;
    if (s.png == nullptr || s.info == nullptr) {
        failure_ = QStringLiteral("nincs elég memória a kép kibontásához");
        return false;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, s.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        failure_ = QStringLiteral("a fájl tartalma nem PNG kép");
        return false;
    }
    const bool ok = Guarded(s.png, [&s] {
        // The size rule is the caller's, with its own message.
        png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                    int(sizeof kIgnoredChunks / 4));
        png_init_io(s.png, s.file);
        png_set_sig_bytes(s.png, 8);
        png_read_info(s.png, s.info);
    });
    if (!ok) {
        failure_ = Reason(s.outOfMemory);
    }
    return ok;
}

int PngDecoder::Width() const {
    return int(png_get_image_width(state_->png, state_->info));
}

int PngDecoder::Height() const {
    return int(png_get_image_height(state_->png, state_->info));
}

QImage PngDecoder::Decode() {
    State& s = *state_;
    const int type = png_get_color_type(s.png, s.info);
    const int depth = png_get_bit_depth(s.png, s.info);
    const bool transparentColour = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
    const bool wide = depth == 16;
    // The forms Qt's reader decodes each kind into: those the store keeps are read in place, the
    // others a band at a time.
    QImage::Format band = QImage::Format_Invalid;
    switch (type) {
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY:
        if (type == PNG_COLOR_TYPE_GRAY && depth == 16) {
            if (transparentColour) {
                png_set_tRNS_to_alpha(s.png);
                png_set_gray_to_rgb(s.png);
            }
            band = transparentColour ? QImage::Format_RGBA64 : QImage::Format_Grayscale16;
            break;
        }
        if (depth == 1) {
            return DecodeInPlace(QImage::Format_Mono);
        }
        png_set_packing(s.png);
        if (type == PNG_COLOR_TYPE_GRAY && depth == 8 && !transparentColour) {
            return DecodeInPlace(QImage::Format_Grayscale8);
        }
        return DecodeInPlace(QImage::Format_Indexed8);
    case PNG_COLOR_TYPE_RGB:
        if (!wide && !transparentColour) {
            return DecodeInPlace(QImage::Format_RGB888);
        }
        if (transparentColour) {
            png_set_tRNS_to_alpha(s.png);
        } else {
            png_set_filler(s.png, 0xFFFF, PNG_FILLER_AFTER);
        }
        band = transparentColour ? wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32
                                 : QImage::Format_RGBX64;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(s.png);
        band = wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
        break;
    default: // PNG_COLOR_TYPE_RGB_ALPHA
        band = wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
        break;
    }
    if (wide && kLittleEndian) {
        png_set_swap(s.png);
    } else if (!wide) {
        if (kLittleEndian) {
            png_set_bgr(s.png);
        } else {
            png_set_swap_alpha(s.png);
        }
    }
    return DecodeInBands(band);
}

QImage PngDecoder::DecodeInPlace(QImage::Format format) {
    State& s = *state_;
    QImage image(Width(), Height(), format);
    if (image.isNull()) {
        failure_ = PixelStore::NoMemoryReason();
        return {};
    }
    const int type = png_get_color_type(s.png, s.info);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        image.setColorTable(PaletteOf(s.png, s.info));
    } else if (type == PNG_COLOR_TYPE_GRAY && format != QImage::Format_Grayscale8) {
        image.setColorTable(GreyPalette(s.png, s.info, png_get_bit_depth(s.png, s.info)));
    }
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    bool fits = false;
    // libpng puts the passes of an interlaced picture together in the rows themselves.
    const bool ok = Guarded(s.png, [&] {
        const int passes = png_set_interlace_handling(s.png);
        png_read_update_info(s.png, s.info);
        fits = qsizetype(png_get_rowbytes(s.png, s.info)) <= stride;
        for (int pass = 0; fits && pass < passes; ++pass) {
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(s.png, bits + stride * qsizetype(y), nullptr);
            }
        }
    });
    if (!ok || !fits) {
        failure_ = Reason(s.outOfMemory);
        return {};
    }
    return image;
}

QImage PngDecoder::DecodeInBands(QImage::Format bandFormat) {
    State& s = *state_;
    const int width = Width();
    QImage kept(width, Height(), QImage::Format_RGB888);
    QImage band(width, kBandRows, bandFormat);
    if (kept.isNull() || band.isNull()) {
        failure_ = PixelStore::NoMemoryReason();
        return {};
    }
    uchar* const bandBits = band.bits();
    const qsizetype bandStride = band.bytesPerLine();
    bool fits = false;
    if (!Guarded(s.png,
                 [&] {
                     png_read_update_info(s.png, s.info);
                     fits = qsizetype(png_get_rowbytes(s.png, s.info)) <= bandStride;
                 }) ||
        !fits) {
        failure_ = Reason(s.outOfMemory);
        return {};
    }
    // Read without libpng's interlace handling, an interlaced picture comes as seven smaller
    // pictures, one for each pass; each of its pixels is converted on its own and put in place.
    const bool interlaced = png_get_interlace_type(s.png, s.info) == PNG_INTERLACE_ADAM7;
    const int height = Height();
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const int columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        const int rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        if (columns == 0 || rows == 0) {
            continue; // libpng skips an empty pass
        }
        for (int first = 0; first < rows; first += kBandRows) {
            const int count = std::min(kBandRows, rows - first);
            if (!Guarded(s.png, [&] {
                    for (int i = 0; i < count; ++i) {
                        png_read_row(s.png, bandBits + bandStride * i, nullptr);
                    }
                })) {
                failure_ = Reason(s.outOfMemory);
                return {};
            }
            const QImage read(bandBits, columns, count, bandStride, bandFormat);
            const QImage converted = PixelStore::KeptForm(read);
            if (converted.isNull()) {
                failure_ = PixelStore::NoMemoryReason();
                return {};
            }
            for (int i = 0; i < count; ++i) {
                const uchar* from = converted.constScanLine(i);
                if (!interlaced) {
                    std::memcpy(kept.scanLine(first + i), from, std::size_t(3 * columns));
                    continue;
                }
                uchar* to = kept.scanLine(PNG_ROW_FROM_PASS_ROW(first + i, pass));
                for (int k = 0; k < columns; ++k) {
                    std::memcpy(to + 3 * PNG_COL_FROM_PASS_COL(k, pass), from + 3 * k, 3);
                }
            }
        }
    }
    return kept;
}
