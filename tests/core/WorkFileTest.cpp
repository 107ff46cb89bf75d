/*
 * Checks that a work survives being written to a ZIP archive and read back, and that a damaged
 * file is refused with a fixed message. Example builds one filled work that the tests share:
 * WorkFile::Bytes turns it into an archive, WorkFile::Read turns that back, and ExpectSame
 * compares the two. For bad fields, ExampleManifestWith swaps one text in the real manifest and
 * WithManifest packs the result again. These edits search for exact pieces of JSON, so a change to
 * Example's values or to the manifest's spelling must be followed in the replacements here.
 */
#include "core/WorkFile.h"

#include "core/Exception.h"
#include "core/ZipArchive.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace zelmora {
namespace {

// A work with every field away from its default.
Work Example() {
    Work work;
    work.programVersion = "1.0.0";
    // The length 8 is given because the bytes hold a NUL; without it the string would end after
    // three bytes. The tail "rest" is what the damage test looks up to change.
    work.picture =
        Work::Picture{"/home/anna/ábra.jpg", "jpg", std::string("\xFF\xD8\xFF\0rest", 8)};
    work.markers = {10, 590, 380, 0};
    // Kept as typed text, so a decimal comma, leading blanks and a word that is no number must
    // come back unchanged.
    work.scaleTexts = {"0", "1,5e3", "  -2", "hő"};
    work.xAxisLog = true;
    work.dataEntry = true;
    work.series = {{"1. görbe", {{"1", "2,5"}, {"", "7"}, {"x;y", "\t"}, {"a\\tb\\", "\r\n"}}},
                   {"mérés B", {{"", ""}}}};
    // Index of the last of the two series; 2 is the first index out of range, which a refusal case
    // below uses.
    work.currentSeries = 1;
    work.fit.degree = 2;
    work.fit.colour = "#00ff7f";
    work.fit.descending = false;
    work.fit.listLines = {"1,000000", "-2,500000", "H: 0,1"};
    // Values such as 0.1 and 1e-300 compare equal only if enough digits are written to restore the
    // same double.
    work.fit.coefficients = {0.1, -2.5, 1e-300};
    work.fit.x = {1.5f, 0.1f};
    work.fit.y = {-3.25f, 7.0f};
    work.scrollX = 120;
    work.scrollY = 3400;
    return work;
}

// Compares field by field, so a mismatch names the field. Floating point values are compared
// exactly, with no tolerance. A failed ASSERT returns only from this helper, not from the calling
// test.
void ExpectSame(const Work& read, const Work& written) {
    EXPECT_EQ(read.programVersion, written.programVersion);
    // Has to stop on a mismatch, because the block below reads both pictures.
    ASSERT_EQ(read.picture.has_value(), written.picture.has_value());
    if (written.picture) {
        EXPECT_EQ(read.picture->fileName, written.picture->fileName);
        EXPECT_EQ(read.picture->suffix, written.picture->suffix);
        EXPECT_EQ(read.picture->bytes, written.picture->bytes);
    }
    EXPECT_EQ(read.markers, written.markers);
    EXPECT_EQ(read.scaleTexts, written.scaleTexts);
    EXPECT_EQ(read.xAxisLog, written.xAxisLog);
    EXPECT_EQ(read.yAxisLog, written.yAxisLog);
    EXPECT_EQ(read.dataEntry, written.dataEntry);
    // Equal sizes are needed before one index is used on both lists.
    ASSERT_EQ(read.series.size(), written.series.size());
    for (std::size_t i = 0; i < read.series.size(); ++i) {
        EXPECT_EQ(read.series[i].name, written.series[i].name);
        EXPECT_EQ(read.series[i].rows, written.series[i].rows);
    }
    EXPECT_EQ(read.currentSeries, written.currentSeries);
    EXPECT_EQ(read.fit.degree, written.fit.degree);
    EXPECT_EQ(read.fit.colour, written.fit.colour);
    EXPECT_EQ(read.fit.descending, written.fit.descending);
    EXPECT_EQ(read.fit.listLines, written.fit.listLines);
    EXPECT_EQ(read.fit.coefficients, written.fit.coefficients);
    EXPECT_EQ(read.fit.x, written.fit.x);
    EXPECT_EQ(read.fit.y, written.fit.y);
    EXPECT_EQ(read.scrollX, written.scrollX);
    EXPECT_EQ(read.scrollY, written.scrollY);
}

TEST(WorkFile, EveryFieldComesBackAsItWasWritten) {
    const Work work = Example();
    ExpectSame(WorkFile::Read(WorkFile::Bytes(work)), work);
    // A work of a fresh window: no picture, one empty series, no fit.
    const Work fresh;
    ExpectSame(WorkFile::Read(WorkFile::Bytes(fresh)), fresh);
}

TEST(WorkFile, TheArchiveHoldsTheManifestAndThePictureAsItCame) {
    const Work work = Example();
    const std::string bytes = WorkFile::Bytes(work);
    const ZipArchive archive(bytes);
    EXPECT_EQ(archive.Read("picture.jpg", 100), work.picture->bytes);
    const std::optional<std::string> manifest = archive.Read("manifest.json", 1 << 20);
    ASSERT_TRUE(manifest);
    // The manifest is compact, with no blank after a colon; the replacements further down rely on
    // this form.
    EXPECT_NE(manifest->find("\"format\":\"zelmora-work\""), std::string::npos);
    EXPECT_NE(manifest->find("\"version\":\"1.0\""), std::string::npos);
}

// A work file of one manifest text (and the picture entries given).
std::string WithManifest(const std::string& manifest,
                         const std::vector<ZipArchive::Entry>& more = {}) {
    // Passing no further entries gives an archive without a picture, which the missing picture
    // case needs.
    std::vector<ZipArchive::Entry> entries{{"manifest.json", manifest, true}};
    entries.insert(entries.end(), more.begin(), more.end());
    return ZipArchive::Write(entries);
}

// The example's manifest with one text replaced.
std::string ExampleManifestWith(const std::string& from, const std::string& to) {
    std::string manifest =
        *ZipArchive(WorkFile::Bytes(Example())).Read("manifest.json", std::size_t(1) << 20);
    // Only the first occurrence is changed, so the text searched for must be long enough to hit
    // the intended field.
    const std::size_t at = manifest.find(from);
    // A text that is not found gives npos; this records which one it was before replace throws
    // std::out_of_range.
    EXPECT_NE(at, std::string::npos) << from;
    return manifest.replace(at, from.size(), to);
}

TEST(WorkFile, UnknownFieldsAreLeftOutAndAMinorVersionIsRead) {
    // The unknown field nests an array, an object and a null, so skipping it takes more than
    // dropping a single plain value.
    const std::string manifest = ExampleManifestWith(
        "\"version\":\"1.0\"", "\"version\":\"1.7\",\"later\":{\"a\":[1,2,{\"b\":null}]}");
    const std::string picture(Example().picture->bytes);
    ExpectSame(WorkFile::Read(WithManifest(
                   manifest, {{"picture.jpg", picture, false}, {"notes.txt", "more", true}})),
               Example());
}

TEST(WorkFile, EveryDamagedOrHostileFileIsRefusedWithItsReason) {
    const std::string picture(Example().picture->bytes);
    const std::string sound = WorkFile::Bytes(Example());
    std::string flipped = sound;
    // The picture is stored as it is: a changed byte of it fails its checksum.
    flipped[flipped.find("rest")] = 'R';
    const struct {
        const char* name;
        // Rows built on ExampleManifestWith carry no picture entry, so their field errors must be
        // reported before the picture is missed. The row for the missing picture replaces a text
        // by itself: the manifest stays as it was and only the entry is absent. Renaming the
        // series array to "old" leaves an empty list, 2147483648 is one past the largest 32-bit
        // integer, and 1e39 is past the largest float, about 3.4e38.
        std::string bytes;
        // The start of the exception's text. An absent field and one with a bad value share the
        // same wording and differ in the field name only. The size limit of 67108864 bytes is 64
        // MiB, and the test manifest is one byte longer. In the UTF-8 row, C3 opens a two-byte
        // sequence that 28 cannot continue.
        const char* reason;
    } cases[] = {
        {"not a ZIP archive", "a text file\n", "ez nem munkafájl, vagy sérült"},
        {"empty", "", "a fájl üres"},
        {"cut short", sound.substr(0, sound.size() / 2), "ez nem munkafájl, vagy sérült"},
        {"a changed picture byte", flipped, "a munkafájl „picture.jpg” része sérült"},
        {"no manifest", ZipArchive::Write({{"picture.jpg", picture, false}}),
         "ez nem munkafájl: hiányzik a leírása (manifest.json)"},
        {"a manifest past its limit",
         WithManifest(std::string(WorkFile::kMaxManifestBytes + 1, ' ')),
         "a munkafájl „manifest.json” része túl nagy (67108865 bájt; legfeljebb 67108864 lehet)"},
        {"not JSON", WithManifest("{\"format\":"), "hibás munkafájl-leírás: nem olvasható JSON"},
        {"invalid UTF-8", WithManifest("{\"format\":\"\xC3\x28\"}"),
         "hibás munkafájl-leírás: nem olvasható JSON"},
        {"nested deeply", WithManifest(std::string(100000, '[') + std::string(100000, ']')),
         "hibás munkafájl-leírás: túl mélyen egymásba ágyazott adatok"},
        {"another format", WithManifest("{\"format\":\"zip\",\"version\":\"1.0\"}"),
         "ez nem munkafájl: a leírása más formátumot nevez meg"},
        {"a newer major version",
         WithManifest(ExampleManifestWith("\"version\":\"1.0\"", "\"version\":\"2.0\"")),
         "a munkafájl 2.0. változatú; ez a program az 1.x változatú munkafájlokat olvassa"},
        {"a marker of the wrong type",
         WithManifest(ExampleManifestWith("\"markers\":[10,", "\"markers\":[\"10\",")),
         "hibás munkafájl-leírás: a(z) „calibration.markers” mező hiányzik vagy hibás"},
        {"a marker past 32 bits",
         WithManifest(ExampleManifestWith("\"markers\":[10,", "\"markers\":[2147483648,")),
         "hibás munkafájl-leírás: a(z) „calibration.markers” mező hiányzik vagy hibás"},
        {"a marker below -1",
         WithManifest(ExampleManifestWith("\"markers\":[10,", "\"markers\":[-2,")),
         "hibás munkafájl-leírás: a(z) „calibration.markers” mező hiányzik vagy hibás"},
        {"a degree out of range", WithManifest(ExampleManifestWith("\"degree\":2", "\"degree\":7")),
         "hibás munkafájl-leírás: a(z) „fit.degree” mező hiányzik vagy hibás"},
        {"a fit point beyond single precision",
         WithManifest(ExampleManifestWith("\"x\":[1.5,", "\"x\":[1e39,")),
         "hibás munkafájl-leírás: a(z) „fit.x” mező hiányzik vagy hibás"},
        {"no such current series",
         WithManifest(ExampleManifestWith("\"currentSeries\":1", "\"currentSeries\":2")),
         "hibás munkafájl-leírás: a(z) „currentSeries” mező hiányzik vagy hibás"},
        {"no current series", WithManifest(ExampleManifestWith("\"currentSeries\":1", "\"x\":0")),
         "hibás munkafájl-leírás: a(z) „manifest.currentSeries” mező hiányzik vagy hibás"},
        {"no series", WithManifest(ExampleManifestWith("\"series\":[", "\"series\":[],\"old\":[")),
         "hibás munkafájl-leírás: a(z) „series” mező hiányzik vagy hibás"},
        {"a picture entry naming a path",
         WithManifest(
             ExampleManifestWith("\"entry\":\"picture.jpg\"", "\"entry\":\"picture.../x\"")),
         "hibás munkafájl-leírás: a(z) „picture.entry” mező hiányzik vagy hibás"},
        {"the picture missing", WithManifest(ExampleManifestWith("\"mode\"", "\"mode\"")),
         "a munkafájlból hiányzik a kép („picture.jpg”)"},
        {"a cell with an escape that means nothing",
         WithManifest(ExampleManifestWith("\"1\\t2,5\\n", "\"1\\\\q\\t2,5\\n")),
         "hibás munkafájl-leírás: a(z) „series.cells” mező hiányzik vagy hibás"},
        {"a row without its y cell", WithManifest(ExampleManifestWith("\"1\\t2,5\\n", "\"1\\n")),
         "hibás munkafájl-leírás: a(z) „series.cells” mező hiányzik vagy hibás"},
        {"a colour that is no colour",
         WithManifest(ExampleManifestWith("\"#00ff7f\"", "\"#00ff7\"")),
         "hibás munkafájl-leírás: a(z) „fit.colour” mező hiányzik vagy hibás"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WorkFile::Read(c.bytes);
            // Reaching this line means the file was accepted; the loop goes on, so the remaining
            // rows are still tried.
            ADD_FAILURE() << "read";
        } catch (const Exception& error) {
            const std::string reason = error.what();
            // Cuts off the library's own detail, which begins with " (libzip"; where that is
            // absent, find gives npos and the whole text is compared.
            EXPECT_EQ(reason.substr(0, reason.find(" (libzip")), c.reason);
        }
    }
}

} // namespace
} // namespace zelmora
