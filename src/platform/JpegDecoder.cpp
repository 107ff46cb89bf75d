#include "platform/JpegDecoder.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <optional>
#include <vector>

// jpeglib.h needs <cstdio> first, and jerror.h's optional codes need jpeglib.h's configuration.
#include <jpeglib.h>

#include <jerror.h>

namespace {

// The most scans a file may have. Encoders write a few dozen at most (the usual progressive script
// has ten); a file of hundreds, each of them visiting every block of the picture again, keeps the
// decoder busy for minutes while it is small itself.
constexpr int kMostScans = 500;
// libjpeg's working memory, nearly all of it the coefficients a progressive or multi-scan file
// keeps between its scans: 2 bytes a sample, so 384 MiB hold those of a 130-megapixel 4:2:0
// picture or a 200-megapixel grey one. A larger one is refused instead of driving the machine
// into swapping. (A baseline file needs a few rows of blocks only.)
constexpr long kWorkingMemoryMiB = 384;
// The failure code for too many scans, beside libjpeg's own message codes.
constexpr int kTooManyScans = -1;

struct ErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    int code;                   // libjpeg's message code of the failure
    char text[JMSG_LENGTH_MAX]; // and its English text
    // While a single Huffman-coded scan is decoded, running out of file only matters if image data
    // is missing, and that the entropy decoder reports itself (JWRN_HIT_MARKER): a file that lacks
    // no more than its closing EOI marker still loads.
    bool endMayBeMissing;
    bool endReached; // the file ran out: any failure from then on is a truncated file
};

// libjpeg's error_exit must not return. It jumps back to the setjmp in Guarded; only C frames of
// libjpeg and the trivial step lambdas lie in between, so no destructor is skipped.
[[noreturn]] void Fail(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    error->code = info->err->msg_code;
    info->err->format_message(info, error->text);
    std::longjmp(error->jump, 1);
}

// Warnings that mean the entropy-coded data ran out or is damaged end the decode: libjpeg would go
// on and paint the rest of the picture grey. The others (an unknown JFIF version, stray bytes
// between markers, an odd scan script) leave every pixel intact and are let through.
void Message(j_common_ptr info, int level) {
    if (level >= 0) {
        return; // trace messages
    }
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF: {
        auto* error = reinterpret_cast<ErrorManager*>(info->err);
        error->endReached = true;
        if (error->endMayBeMissing) {
            ++info->err->num_warnings;
            return;
        }
        Fail(info);
    }
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        Fail(info);
    default:
        ++info->err->num_warnings;
    }
}

// libjpeg's progress monitor, called as it reads the file: it counts the scans as they start.
void CountScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostScans) {
        auto* error = reinterpret_cast<ErrorManager*>(info->err);
        error->code = kTooManyScans;
        std::longjmp(error->jump, 1);
    }
}

template <typename Step> bool Guarded(ErrorManager& error, Step&& step) {
    if (setjmp(error.jump) != 0) {
        return false;
    }
    step();
    return true;
}

QString Reason(const ErrorManager& error) {
    const QString detail = QString::fromLatin1(error.text);
    if (error.endReached) {
        return QStringLiteral("a fájl csonka, a képadatok idő előtt véget érnek");
    }
    switch (error.code) {
    case JERR_INPUT_EMPTY:
        return QStringLiteral("a fájl üres");
    case JERR_NO_SOI:
        return QStringLiteral("a fájl nem JPEG kép");
    case JERR_INPUT_EOF:
        return QStringLiteral("a fájl csonka, a képadatok idő előtt véget érnek");
    case JERR_OUT_OF_MEMORY:
        return QStringLiteral("nincs elég memória a kép kibontásához");
    case JERR_NO_BACKING_STORE: // the working memory would exceed its limit
        return QStringLiteral("a kép kibontásához több mint %1 MiB munkamemória kellene; ekkora "
                              "progresszív JPEG kép nem tölthető be")
            .arg(kWorkingMemoryMiB);
    case kTooManyScans:
        return QStringLiteral("a JPEG kép több mint %1 menetből (scanből) áll; ennyit valódi "
                              "képkódoló nem ír")
            .arg(kMostScans);
    case JERR_EMPTY_IMAGE:
        return QStringLiteral("érvénytelen képméret (a kép szélessége vagy magassága 0)");
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        return QStringLiteral("sérült JPEG képadat (libjpeg: %1)").arg(detail);
    default:
        return QStringLiteral("hibás JPEG fájl (libjpeg: %1)").arg(detail);
    }
}

// a * b / 255, rounded, for a, b in 0..255.
inline JSAMPLE Scale(unsigned a, unsigned b) {
    const unsigned product = a * b + 128;
    return JSAMPLE((product + (product >> 8)) >> 8);
}

// Adobe applications store CMYK inverted (0 = full ink) and mark the file with their APP14
// marker; without it the samples are taken as plain ink amounts.
void CmykToRgb(const JSAMPLE* cmyk, uchar* rgb, unsigned width, bool inverted) {
    const unsigned flip = inverted ? 0 : 255;
    for (unsigned x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned white = cmyk[3] ^ flip;
        rgb[0] = Scale(cmyk[0] ^ flip, white);
        rgb[1] = Scale(cmyk[1] ^ flip, white);
        rgb[2] = Scale(cmyk[2] ^ flip, white);
    }
}

// Rows handed to libjpeg per call: one iMCU row of the usual 2x2 subsampling.
constexpr int kRowsPerCall = 16;

using Plane = YCbCrPlanes::Plane;
using Planes = std::array<Plane, 3>;

// The plane a component is decoded into, and how libjpeg's decode with its default fancy
// upsampling brings it to the picture's size (the choice libjpeg's upsampler makes for its sampling
// factors); nothing for factors libjpeg cannot upsample.
std::optional<Plane> PlaneOf(const jpeg_decompress_struct& info,
                             const jpeg_component_info& component) {
    using Upsampling = YCbCrPlanes::Upsampling;
    const int across = component.h_samp_factor;
    const int down = component.v_samp_factor;
    const int maxAcross = info.max_h_samp_factor;
    const int maxDown = info.max_v_samp_factor;
    Plane plane;
    plane.width = int(component.downsampled_width);
    plane.height = int(component.downsampled_height);
    plane.stride = qsizetype(component.width_in_blocks) * DCTSIZE;
    // libjpeg's fancy filters across need three samples; narrower planes are repeated.
    const bool wideEnough = plane.width > 2;
    if (across == maxAcross && down == maxDown) {
        plane.upsampling = Upsampling::FullSize;
    } else if (2 * across == maxAcross && down == maxDown && wideEnough) {
        plane.upsampling = Upsampling::FancyH2V1;
    } else if (across == maxAcross && 2 * down == maxDown) {
        plane.upsampling = Upsampling::FancyH1V2;
    } else if (2 * across == maxAcross && 2 * down == maxDown && wideEnough) {
        plane.upsampling = Upsampling::FancyH2V2;
    } else if (maxAcross % across == 0 && maxDown % down == 0) {
        plane.upsampling = Upsampling::Replicate;
        plane.hExpand = maxAcross / across;
        plane.vExpand = maxDown / down;
    } else {
        return std::nullopt;
    }
    return plane;
}

// The planes of a three-component YCbCr picture where they take less memory than RGB888 (that is,
// where its colour is subsampled); nothing otherwise.
std::optional<Planes> PlanesOf(const jpeg_decompress_struct& info) {
    if (info.jpeg_color_space != JCS_YCbCr || info.num_components != 3) {
        return std::nullopt;
    }
    Planes planes;
    qsizetype bytes = 0;
    for (std::size_t c = 0; c < planes.size(); ++c) {
        std::optional<Plane> plane = PlaneOf(info, info.comp_info[c]);
        if (!plane) {
            return std::nullopt;
        }
        bytes += plane->Bytes();
        planes[c] = std::move(*plane);
    }
    if (bytes >= 3 * qsizetype(info.image_width) * qsizetype(info.image_height)) {
        return std::nullopt;
    }
    return planes;
}

} // namespace

struct JpegDecoder::State {
    std::FILE* file = nullptr;
    jpeg_decompress_struct info{};
    ErrorManager error{};
    jpeg_progress_mgr progress{};
    Planes planes; // where a colour picture is decoded through the raw-data interface
    bool rawPlanes = false;
};

JpegDecoder::JpegDecoder(std::FILE* file) : state_(std::make_unique<State>()) {
    state_->file = file;
    state_->info.err = jpeg_std_error(&state_->error.pub);
    state_->error.pub.error_exit = Fail;
    state_->error.pub.emit_message = Message;
    state_->progress.progress_monitor = CountScans;
}

// Safe after any failure, and before jpeg_create_decompress ran (the memory manager is null then).
JpegDecoder::~JpegDecoder() {
    jpeg_destroy_decompress(&state_->info);
}

bool JpegDecoder::ReadHeader() {
    State& s = *state_;
    const bool ok = Guarded(s.error, [&s] {
        jpeg_create_decompress(&s.info);
        s.info.mem->max_memory_to_use = kWorkingMemoryMiB << 20;
        s.info.progress = &s.progress;
        jpeg_stdio_src(&s.info, s.file);
        jpeg_read_header(&s.info, TRUE);
        std::optional<Planes> planes = PlanesOf(s.info);
        s.rawPlanes = planes.has_value();
        if (s.rawPlanes) {
            s.planes = std::move(*planes);
            s.info.raw_data_out = TRUE;
        }
        switch (s.info.jpeg_color_space) {
        case JCS_GRAYSCALE:
            s.info.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            s.info.out_color_space = JCS_CMYK;
            break;
        default:
            s.info.out_color_space = s.rawPlanes ? JCS_YCbCr : JCS_RGB;
        }
        jpeg_calc_output_dimensions(&s.info);
    });
    if (!ok) {
        failure_ = Reason(s.error);
    }
    return ok;
}

int JpegDecoder::Width() const {
    return int(state_->info.output_width);
}

int JpegDecoder::Height() const {
    return int(state_->info.output_height);
}

PixelStore JpegDecoder::Decode() {
    // Progressive and multi-scan files lose whole scans without any other warning, and the
    // arithmetic decoder pads missing data silently: for them a short file is always a failure.
    State& s = *state_;
    s.error.endMayBeMissing = !s.info.arith_code && !jpeg_has_multiple_scans(&s.info);
    // libjpeg takes its working memory first (a multi-scan file it reads whole here), so a file it
    // refuses never has the picture's memory taken for it.
    if (!Guarded(s.error, [&s] { jpeg_start_decompress(&s.info); })) {
        failure_ = Reason(s.error);
        return {};
    }
    return s.rawPlanes ? DecodePlanes() : DecodeRows();
}

PixelStore JpegDecoder::DecodeRows() {
    State& s = *state_;
    const bool grey = s.info.out_color_space == JCS_GRAYSCALE;
    QImage image(Width(), Height(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull()) {
        failure_ = PixelStore::NoMemoryReason();
        return {};
    }
    const bool cmyk = s.info.out_color_space == JCS_CMYK;
    const bool inverted = s.info.saw_Adobe_marker;
    const unsigned width = s.info.output_width;
    std::vector<JSAMPLE> cmykRows(cmyk ? std::size_t(width) * 4 * kRowsPerCall : 0);
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const bool ok = Guarded(s.error, [&] {
        while (s.info.output_scanline < s.info.output_height) {
            const unsigned first = s.info.output_scanline;
            const unsigned wanted = std::min<unsigned>(kRowsPerCall, s.info.output_height - first);
            JSAMPROW rows[kRowsPerCall];
            for (unsigned i = 0; i < wanted; ++i) {
                rows[i] = cmyk ? cmykRows.data() + std::size_t(width) * 4 * i
                               : bits + stride * qsizetype(first + i);
            }
            const unsigned got = jpeg_read_scanlines(&s.info, rows, wanted);
            if (cmyk) {
                for (unsigned i = 0; i < got; ++i) {
                    CmykToRgb(rows[i], bits + stride * qsizetype(first + i), width, inverted);
                }
            }
        }
        jpeg_finish_decompress(&s.info);
    });
    if (!ok) {
        failure_ = Reason(s.error);
        return {};
    }
    return PixelStore(std::move(image));
}

PixelStore JpegDecoder::DecodePlanes() {
    State& s = *state_;
    qsizetype widest = 0;
    for (Plane& plane : s.planes) {
        plane.samples.reset(new (std::nothrow) uchar[std::size_t(plane.Bytes())]);
        if (!plane.samples) {
            failure_ = PixelStore::NoMemoryReason();
            return {};
        }
        widest = std::max(widest, plane.stride);
    }
    // libjpeg writes whole blocks: the rows of the last block row past a plane's height go here.
    std::vector<JSAMPLE> spare(static_cast<std::size_t>(widest));
    std::array<std::array<JSAMPROW, MAX_SAMP_FACTOR * DCTSIZE>, 3> rows{};
    JSAMPARRAY components[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
    const int rowsPerCall = s.info.max_v_samp_factor * DCTSIZE;
    const bool ok = Guarded(s.error, [&] {
        while (s.info.output_scanline < s.info.output_height) {
            const int call = int(s.info.output_scanline) / rowsPerCall;
            for (std::size_t c = 0; c < 3; ++c) {
                const Plane& plane = s.planes[c];
                const int count = s.info.comp_info[c].v_samp_factor * DCTSIZE;
                for (int i = 0; i < count; ++i) {
                    const int row = call * count + i;
                    rows[c][std::size_t(i)] = row < plane.height
                                                  ? plane.samples.get() + plane.stride * row
                                                  : spare.data();
                }
            }
            jpeg_read_raw_data(&s.info, components, JDIMENSION(rowsPerCall));
        }
        jpeg_finish_decompress(&s.info);
    });
    if (!ok) {
        failure_ = Reason(s.error);
        return {};
    }
    return PixelStore(YCbCrPlanes(Width(), Height(), std::move(s.planes)));
}
