#pragma once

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
    struct Picture {
        std::string fileName;
        std::string suffix;
        std::string bytes;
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
    // Where the view is scrolled to.
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
};

// The work file: a ZIP archive holding "manifest.json" (the format's name and version, and every
// field of the work but the picture's bytes) and the picture's bytes as "picture.<suffix>".
class WorkFile {
public:
    // The format's version: a reader takes files of its major version and any minor one, leaving
    // out fields it does not know; a file of a newer major version is refused.
    static constexpr int kMajorVersion = 1;
    static constexpr int kMinorVersion = 0;
    // What a reader takes at most: the manifest, and the picture (a 16384 x 16384 BMP of 32 bits
    // a pixel and its headers).
    static constexpr std::size_t kMaxManifestBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxPictureBytes = (std::size_t{1} << 30) + (std::size_t{1} << 16);
    static constexpr std::size_t kMaxSeries = 1000;

    static std::string Bytes(const Work& work);
    // The work a file's bytes hold; throws zelmora::Exception with the reason (in Hungarian) for
    // anything that is not a sound work file of a version it reads.
    static Work Read(std::string_view bytes);
};

} // namespace zelmora
