/*
 * Turns a Work into the bytes of a ZIP archive and back. Writing checks the picture's suffix,
 * builds the JSON manifest and hands it with the picture to ZipArchive::Write. Reading opens the
 * archive, measures the manifest's nesting before parsing it, checks the version, then reads field
 * by field and fetches the picture last. The small typed readers report a bad field by its path
 * through BadField, so a Work is returned only after its fields passed their checks. Manifest and
 * ReadManifest must agree on the keys, CellsText and Rows on the escapes.
 */
#include "core/WorkFile.h"

#include "core/Exception.h"
#include "core/ZipArchive.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>

namespace zelmora {

namespace {

using Json = nlohmann::json;

constexpr const char* kFormatName = "zelmora-work";
constexpr const char* kManifestName = "manifest.json";
// The manifest written here nests three deep (the manifest, its fit, the fit's x list), so the
// limit leaves room for fields of later minor versions.
constexpr std::size_t kMaxNesting = 32;
constexpr std::size_t kMaxSuffixLength = 8;

// Never returns, and the readers below rely on it: the code after a failed check takes the value
// as sound.
[[noreturn]] void BadField(const std::string& field) {
    throw Exception("hibás munkafájl-leírás: a(z) „" + field + "” mező hiányzik vagy hibás");
}

std::string PictureEntry(const std::string& suffix) {
    return "picture." + suffix;
}

// A suffix of lower-case letters and digits only: it names an entry and a format, never a path.
bool SoundSuffix(const std::string& suffix) {
    // ReadManifest relies on the empty suffix being refused: it passes one for an entry name that
    // does not begin with "picture.".
    if (suffix.empty() || suffix.size() > kMaxSuffixLength) {
        return false;
    }
    for (const char c : suffix) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// How deeply the text's arrays and objects nest, strings skipped; a hostile manifest must not
// take the parser's or the destructor's stack.
std::size_t Nesting(std::string_view text) {
    // Brackets are counted, not matched: [[1],{}] gives 2, a bare number 0. Malformed text is left
    // for the parser to refuse.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the character after the backslash, so that an escaped quote does not end
                // the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above 0: the count is unsigned and would wrap to a huge depth on a
            // surplus closing bracket.
            --depth;
        }
    }
    return deepest;
}

// Readers of one field each: the field's value, or BadField.
const Json& Member(const Json& object, const char* key, const std::string& path) {
    // A value that is no object is reported under its own path, an absent key under the joined
    // one, such as "fit.degree". The reference returned points into the manifest, which must
    // outlive it.
    if (!object.is_object()) {
        BadField(path);
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        BadField(path + "." + key);
    }
    return *found;
}

std::string Text(const Json& value, const std::string& path) {
    if (!value.is_string()) {
        BadField(path);
    }
    return value.get<std::string>();
}

bool Flag(const Json& value, const std::string& path) {
    if (!value.is_boolean()) {
        BadField(path);
    }
    return value.get<bool>();
}

// An integer within least..most, both ends included; a number written as 2.0 is refused. `most`
// must not be negative, since it is compared as unsigned too.
std::int64_t Whole(const Json& value, const std::string& path, std::int64_t least,
                   std::int64_t most) {
    if (!value.is_number_integer()) {
        BadField(path);
    }
    // The parser stores non-negative integers as unsigned. Read straight as signed,
    // 18446744073709551615 would turn into -1 and pass for an unset marker.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // A negative `least` is left out of the comparison: cast to unsigned, -1 would become the
        // largest value and refuse every number.
        if (number > static_cast<std::uint64_t>(most) ||
            (least > 0 && number < std::uint64_t(least))) {
            BadField(path);
        }
        return static_cast<std::int64_t>(number);
    }
    const auto number = value.get<std::int64_t>();
    if (number < least || number > most) {
        BadField(path);
    }
    return number;
}

double Finite(const Json& value, const std::string& path) {
    if (!value.is_number()) {
        BadField(path);
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        BadField(path);
    }
    return number;
}

// Hands back the value it was given, so that a call can stand directly in a range-for.
const Json& List(const Json& value, const std::string& path) {
    if (!value.is_array()) {
        BadField(path);
    }
    return value;
}

std::vector<float> Singles(const Json& value, const std::string& path) {
    std::vector<float> numbers;
    for (const Json& item : List(value, path)) {
        const double number = Finite(item, path);
        // Checked before the cast, because converting a double beyond float's range is undefined:
        // 1e39 is a finite double, but float ends near 3.4e38.
        if (std::fabs(number) > double(std::numeric_limits<float>::max())) {
            BadField(path);
        }
        numbers.push_back(static_cast<float>(number));
    }
    return numbers;
}

// A table's cells as one text, which reads and writes far faster than an array of them: a line a
// row, its x and y texts parted by a tab, each with its backslashes, tabs, line feeds and
// carriage returns written as \\, \t, \n and \r.
void AppendCell(std::string& text, const std::string& cell) {
    for (const char c : cell) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            text += c;
        }
    }
}

// Each row ends with a line feed, the last one too, which Rows requires. As tabs and line feeds
// inside cells are escaped, the bare ones left can only be separators.
std::string CellsText(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string text;
    for (const auto& [x, y] : rows) {
        AppendCell(text, x);
        text += '\t';
        AppendCell(text, y);
        text += '\n';
    }
    return text;
}

// The inverse of CellsText, as a scan with two states: column 0 gathers x until a bare tab, column
// 1 gathers y until a bare line feed closes the row. Empty text gives no rows.
std::vector<std::pair<std::string, std::string>> Rows(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::string cells[2];
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            // '\0' stands for a backslash at the very end of the text. It is kept from strchr,
            // which would find it as the terminator of `from` and so accept it.
            const char escaped = i + 1 < text.size() ? text[++i] : '\0';
            const char* from = "\\tnr";
            const char* to = "\\\t\n\r";
            const char* found = escaped != '\0' ? std::strchr(from, escaped) : nullptr;
            if (found == nullptr) {
                BadField("series.cells");
            }
            // The two lists run in parallel: 't' is at index 1 of `from`, and index 1 of `to` is
            // the tab.
            cells[column] += to[found - from];
        } else if (c == '\t' && column == 0) {
            column = 1;
        } else if (c == '\n' && column == 1) {
            rows.emplace_back(std::move(cells[0]), std::move(cells[1]));
            // A moved-from string holds an unspecified value, so both cells are emptied before the
            // next row is gathered.
            cells[0].clear();
            cells[1].clear();
            column = 0;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            // What is left here is a second tab in a row, a line feed before the row's tab, or a
            // bare carriage return; AppendCell leaves none of these in a cell.
            BadField("series.cells");
        } else {
            cells[column] += c;
        }
    }
    // A row still open at the end means that its closing line feed is missing, as when the text
    // was cut short.
    if (column != 0 || !cells[0].empty()) {
        BadField("series.cells");
    }
    return rows;
}

// Braced lists of key and value pairs become JSON objects. The picture's bytes stay out: the
// manifest only names the entry that holds them.
Json Manifest(const Work& work) {
    // Made an array from the start, so that a work without series gives [] and not null.
    Json series = Json::array();
    for (const Work::Series& one : work.series) {
        series.push_back({{"name", one.name}, {"cells", CellsText(one.rows)}});
    }
    Json manifest = {
        {"format", kFormatName},
        {"version",
         std::to_string(WorkFile::kMajorVersion) + "." + std::to_string(WorkFile::kMinorVersion)},
        {"program", work.programVersion},
        {"calibration",
         {{"markers", work.markers},
          {"texts", work.scaleTexts},
          {"xLog", work.xAxisLog},
          {"yLog", work.yAxisLog}}},
        {"mode", work.dataEntry ? "data" : "scale"},
        {"series", std::move(series)},
        {"currentSeries", work.currentSeries},
        {"fit",
         {{"degree", work.fit.degree},
          {"colour", work.fit.colour},
          {"descending", work.fit.descending},
          {"list", work.fit.listLines},
          {"coefficients", work.fit.coefficients},
          {"x", work.fit.x},
          {"y", work.fit.y}}},
        {"view", {{"scroll", {work.scrollX, work.scrollY}}}},
    };
    // Without a picture the key is left out altogether, which ReadManifest takes as a work that
    // has none.
    if (work.picture) {
        manifest["picture"] = {{"file", work.picture->fileName},
                               {"entry", PictureEntry(work.picture->suffix)}};
    }
    return manifest;
}

// The minor version is not looked at: "1.7" passes by its "1". A version without a dot counts
// whole as the major one, since substr then takes the full text.
void CheckVersion(const Json& manifest) {
    if (Text(Member(manifest, "format", "manifest"), "format") != kFormatName) {
        throw Exception("ez nem munkafájl: a leírása más formátumot nevez meg");
    }
    const std::string version = Text(Member(manifest, "version", "manifest"), "version");
    const std::size_t dot = version.find('.');
    const std::string major = version.substr(0, dot);
    // Digits only, and at most six of them, so that std::stoi below can neither fail nor overflow.
    if (major.empty() || major.size() > 6 ||
        major.find_first_not_of("0123456789") != std::string::npos) {
        BadField("version");
    }
    if (std::stoi(major) != WorkFile::kMajorVersion) {
        throw Exception("a munkafájl " + version +
                        ". változatú; ez a program az 1.x változatú munkafájlokat olvassa");
    }
}

Work::Fit ReadFit(const Json& fit) {
    Work::Fit read;
    read.degree = static_cast<int>(Whole(Member(fit, "degree", "fit"), "fit.degree", 1, 6));
    read.colour = Text(Member(fit, "colour", "fit"), "fit.colour");
    // The length is tested first, so that the first character exists; the search for other
    // characters starts at 1, past the '#'.
    if (read.colour.size() != 7 || read.colour[0] != '#' ||
        read.colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        BadField("fit.colour");
    }
    read.descending = Flag(Member(fit, "descending", "fit"), "fit.descending");
    for (const Json& line : List(Member(fit, "list", "fit"), "fit.list")) {
        read.listLines.push_back(Text(line, "fit.list"));
    }
    for (const Json& value : List(Member(fit, "coefficients", "fit"), "fit.coefficients")) {
        read.coefficients.push_back(Finite(value, "fit.coefficients"));
    }
    read.x = Singles(Member(fit, "x", "fit"), "fit.x");
    read.y = Singles(Member(fit, "y", "fit"), "fit.y");
    // x and y hold the coordinates of the same points, so they must pair up one to one.
    if (read.x.size() != read.y.size()) {
        BadField("fit.y");
    }
    return read;
}

// The version comes first, so that a file of another major version is refused for that and not for
// a field that changed. `archive` is needed only for the picture.
Work ReadManifest(const Json& manifest, const ZipArchive& archive) {
    CheckVersion(manifest);
    Work work;
    // Optional, unlike the other fields outside the picture: when absent, programVersion stays
    // empty.
    if (const auto program = manifest.find("program"); program != manifest.end()) {
        work.programVersion = Text(*program, "program");
    }
    const Json& calibration = Member(manifest, "calibration", "manifest");
    const Json& markers =
        List(Member(calibration, "markers", "calibration"), "calibration.markers");
    const Json& texts = List(Member(calibration, "texts", "calibration"), "calibration.texts");
    // Exactly four of each, checked before the loop, because indexing a const JSON array is not
    // range-checked.
    if (markers.size() != 4) {
        BadField("calibration.markers");
    }
    if (texts.size() != 4) {
        BadField("calibration.texts");
    }
    for (std::size_t i = 0; i < 4; ++i) {
        work.markers[i] = static_cast<std::int32_t>(
            Whole(markers[i], "calibration.markers", -1, std::numeric_limits<std::int32_t>::max()));
        work.scaleTexts[i] = Text(texts[i], "calibration.texts");
    }
    work.xAxisLog = Flag(Member(calibration, "xLog", "calibration"), "calibration.xLog");
    work.yAxisLog = Flag(Member(calibration, "yLog", "calibration"), "calibration.yLog");
    const std::string mode = Text(Member(manifest, "mode", "manifest"), "mode");
    if (mode != "data" && mode != "scale") {
        BadField("mode");
    }
    work.dataEntry = mode == "data";

    const Json& series = List(Member(manifest, "series", "manifest"), "series");
    if (series.empty() || series.size() > WorkFile::kMaxSeries) {
        BadField("series");
    }
    // A new Work already holds one blank series, which would otherwise stand before the file's own
    // and shift currentSeries.
    work.series.clear();
    for (const Json& one : series) {
        Work::Series read;
        read.name = Text(Member(one, "name", "series"), "series.name");
        read.rows = Rows(Text(Member(one, "cells", "series"), "series.cells"));
        // Empty cells give no rows, but a table has at least one, so a row of two empty texts
        // takes their place.
        if (read.rows.empty()) {
            read.rows.emplace_back();
        }
        work.series.push_back(std::move(read));
    }
    // The upper bound relies on the check above that there is at least one series: with three, 0
    // to 2 are accepted.
    work.currentSeries =
        static_cast<int>(Whole(Member(manifest, "currentSeries", "manifest"), "currentSeries", 0,
                               std::int64_t(work.series.size()) - 1));
    work.fit = ReadFit(Member(manifest, "fit", "manifest"));
    const Json& scroll =
        List(Member(Member(manifest, "view", "manifest"), "scroll", "view"), "view.scroll");
    if (scroll.size() != 2) {
        BadField("view.scroll");
    }
    const std::int64_t most = std::numeric_limits<std::int32_t>::max();
    work.scrollX = static_cast<std::int32_t>(Whole(scroll[0], "view.scroll", 0, most));
    work.scrollY = static_cast<std::int32_t>(Whole(scroll[1], "view.scroll", 0, most));

    if (const auto picture = manifest.find("picture"); picture != manifest.end()) {
        Work::Picture read;
        read.fileName = Text(Member(*picture, "file", "picture"), "picture.file");
        const std::string entry = Text(Member(*picture, "entry", "picture"), "picture.entry");
        // "picture.png" gives "png"; a name with another beginning gives an empty suffix, which is
        // refused. The picture can therefore not be taken from an entry such as the manifest.
        read.suffix = entry.rfind("picture.", 0) == 0 ? entry.substr(8) : std::string();
        if (!SoundSuffix(read.suffix)) {
            BadField("picture.entry");
        }
        // An entry that is too large or damaged throws inside Read; an empty result means only
        // that there is no such entry.
        std::optional<std::string> bytes = archive.Read(entry, WorkFile::kMaxPictureBytes);
        if (!bytes) {
            throw Exception("a munkafájlból hiányzik a kép („" + entry + "”)");
        }
        read.bytes = std::move(*bytes);
        work.picture = std::move(read);
    }
    return work;
}

} // namespace

// Applies the same suffix rule as reading, so that a picture ReadManifest would refuse for its
// suffix is refused when saved, not when reopened.
std::string WorkFile::Bytes(const Work& work) {
    if (work.picture && !SoundSuffix(work.picture->suffix)) {
        throw Exception("a kép formátuma („" + work.picture->suffix +
                        "”) nem menthető munkafájlba");
    }
    std::vector<ZipArchive::Entry> entries;
    // Written on one line with UTF-8 left as it is. Bytes that are not valid UTF-8 become
    // replacement characters, where the default handler would throw. Both entries are stored
    // uncompressed.
    entries.push_back({kManifestName,
                       Manifest(work).dump(-1, ' ', false, Json::error_handler_t::replace), false});
    if (work.picture) {
        entries.push_back({PictureEntry(work.picture->suffix), work.picture->bytes, false});
    }
    return ZipArchive::Write(entries);
}

Work WorkFile::Read(std::string_view bytes) {
    if (bytes.empty()) {
        throw Exception("a fájl üres");
    }
    // Refers to `bytes` without owning them, which is enough here: the Work returned holds its own
    // copies.
    const ZipArchive archive(bytes);
    const std::optional<std::string> text = archive.Read(kManifestName, kMaxManifestBytes);
    if (!text) {
        throw Exception("ez nem munkafájl: hiányzik a leírása (manifest.json)");
    }
    // Has to come before the parse, which would already build the nested values.
    if (Nesting(*text) > kMaxNesting) {
        throw Exception("hibás munkafájl-leírás: túl mélyen egymásba ágyazott adatok");
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is turned into the
    // program's own exception below.
    const Json manifest = Json::parse(*text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        throw Exception("hibás munkafájl-leírás: nem olvasható JSON");
    }
    return ReadManifest(manifest, archive);
}

} // namespace zelmora
