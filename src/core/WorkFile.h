#pragma once

#include "core/straighten/Straightening.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora {

// A digitization as it stands, for the work file: what a reopened work needs to show the same
// window and give the same exports. Texts are UTF-8, as the user typed them.
struct Work {
    // The picture's own bytes as they came (a file's content), so that the work file holds it;
    // `suffix` tells its format ("jpg", "bmp", "png", ...), `fileName` where it was loaded from.
    // A PDF file's page is drawn again from the file's bytes: its page (from 1) and the resolution
    // chosen for it, in dots per inch.
    // The picture shown is these bytes straightened by `straightening`, where there is one.
    struct Picture {
        std::string fileName;
        std::string suffix;
        std::string bytes;
        int pdfPage = 0;
        int pdfResolution = 0;
        std::optional<Straightening> straightening = std::nullopt;
    };
    struct Series {
        std::string name;
        // The data rows' (x, y) texts; a table has at least one row.
        std::vector<std::pair<std::string, std::string>> rows;
    };
    struct Fit {
        int degree = 6;
        // "#rrggbb".
        std::string colour = "#ff0000";
        bool descending = true;
        // The coefficient list's lines as they stand.
        std::vector<std::string> listLines;
        // The last fit: its coefficients and the points it was fitted to (none before a fit).
        std::vector<double> coefficients;
        std::vector<float> x;
        std::vector<float> y;
    };

    std::string programVersion;
    std::optional<Picture> picture;
    // xMin, xMax, yMin, yMax: the markers' pixels (-1 unset) and the scale boxes' texts.
    std::array<std::int32_t, 4> markers{-1, -1, -1, -1};
    std::array<std::string, 4> scaleTexts{"0", "", "0", ""};
    bool xAxisLog = false;
    bool yAxisLog = false;
    bool dataEntry = false;
    std::vector<Series> series{Series{{}, {{}}}};
    int currentSeries = 0;
    Fit fit;
    // How large the view shows the picture, as the fraction zoomNumerator / zoomDenominator, and
    // where it is scrolled to.
    std::int64_t zoomNumerator = 1;
    std::int64_t zoomDenominator = 1;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
};

// The work file: a ZIP archive holding "manifest.json" (the format's name and version, and every
// field of the work but the picture's bytes) and the picture's bytes as "picture.<suffix>".
class WorkFile {
public:
    // The format's version: a reader takes files of its major version and any minor one, leaving
    // out fields it does not know; a file of a newer major version is refused. A file is written
    // under the first minor version that knows all its fields: 1.1 added the straightening.
    static constexpr int kMajorVersion = 1;
    static constexpr int kMinorVersion = 1;
    // What a reader takes at most: the manifest, and the picture: as much as the file of any
    // picture within the size limits may take (2^28 pixels at 8 bytes each, and 64 MiB more), the
    // same bound a picture file is held to before it is read.
    static constexpr std::size_t kMaxManifestBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxPictureBytes =
        (std::size_t{1} << 31) + (std::size_t{64} << 20);
    static constexpr std::size_t kMaxSeries = 1000;
    // A PDF page's number and resolution are at most these.
    static constexpr int kMaxPdfPage = 1000000;
    static constexpr int kMaxPdfResolution = 4800;

    static std::string Bytes(const Work& work);
    // The work a file's bytes hold; throws zelmora::Exception with the reason (in Hungarian) for
    // anything that is not a sound work file of a version it reads. Given the suffix of the
    // picture PictureAhead read from the same bytes, a manifest naming that entry has it left out
    // of the work's picture (the caller has its bytes) instead of reading it again.
    static Work Read(std::string_view bytes, const std::string& suffixAhead = {});
    // The picture of a work file read ahead of its manifest, so that it can be decoded while the
    // manifest is read: the one entry named picture.<suffix>, suffix and bytes only. Nothing when
    // there is not exactly one such entry, it is a PDF (whose page the manifest tells) or the
    // archive cannot be read (Read then tells why).
    static std::optional<Work::Picture> PictureAhead(std::string_view bytes);
};

} // namespace zelmora
