#include "core/WorkFile.h"

#include "core/Exception.h"
#include "core/ZipArchive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace zelmora {
namespace {

// A work with every field away from its default.
Work Example() {
    Work work;
    work.programVersion = "1.0.0";
    work.picture =
        Work::Picture{"/home/anna/ábra.jpg", "jpg", std::string("\xFF\xD8\xFF\0rest", 8)};
    work.markers = {10, 590, 380, 0};
    work.scaleTexts = {"0", "1,5e3", "  -2", "hő"};
    work.xAxisLog = true;
    work.dataEntry = true;
    work.series = {{"1. görbe", {{"1", "2,5"}, {"", "7"}, {"x;y", "\t"}, {"a\\tb\\", "\r\n"}}},
                   {"mérés B", {{"", ""}}}};
    work.currentSeries = 1;
    work.fit.degree = 2;
    work.fit.colour = "#00ff7f";
    work.fit.descending = false;
    work.fit.listLines = {"1,000000", "-2,500000", "H: 0,1"};
    work.fit.coefficients = {0.1, -2.5, 1e-300};
    work.fit.x = {1.5f, 0.1f};
    work.fit.y = {-3.25f, 7.0f};
    work.zoomNumerator = 3;
    work.zoomDenominator = 2;
    work.scrollX = 120;
    work.scrollY = 3400;
    return work;
}

void ExpectSame(const Work& read, const Work& written) {
    EXPECT_EQ(read.programVersion, written.programVersion);
    ASSERT_EQ(read.picture.has_value(), written.picture.has_value());
    if (written.picture) {
        EXPECT_EQ(read.picture->fileName, written.picture->fileName);
        EXPECT_EQ(read.picture->suffix, written.picture->suffix);
        EXPECT_EQ(read.picture->bytes, written.picture->bytes);
        EXPECT_EQ(read.picture->pdfPage, written.picture->pdfPage);
        EXPECT_EQ(read.picture->pdfResolution, written.picture->pdfResolution);
    }
    EXPECT_EQ(read.markers, written.markers);
    EXPECT_EQ(read.scaleTexts, written.scaleTexts);
    EXPECT_EQ(read.xAxisLog, written.xAxisLog);
    EXPECT_EQ(read.yAxisLog, written.yAxisLog);
    EXPECT_EQ(read.dataEntry, written.dataEntry);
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
    EXPECT_EQ(read.zoomNumerator, written.zoomNumerator);
    EXPECT_EQ(read.zoomDenominator, written.zoomDenominator);
    EXPECT_EQ(read.scrollX, written.scrollX);
    EXPECT_EQ(read.scrollY, written.scrollY);
}

TEST(WorkFile, EveryFieldComesBackAsItWasWritten) {
    const Work work = Example();
    ExpectSame(WorkFile::Read(WorkFile::Bytes(work)), work);
    // A page of a PDF file, drawn again from the file at its resolution.
    Work pdf = Example();
    pdf.picture = Work::Picture{"/home/anna/cikk.pdf", "pdf", "%PDF-1.4 ...", 3, 600};
    ExpectSame(WorkFile::Read(WorkFile::Bytes(pdf)), pdf);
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
    EXPECT_NE(manifest->find("\"format\":\"zelmora-work\""), std::string::npos);
    EXPECT_NE(manifest->find("\"version\":\"1.0\""), std::string::npos);
}

// Another ZIP program deflates the entries it writes; the reader inflates them.
TEST(WorkFile, AnArchiveOfDeflatedEntriesIsRead) {
    std::ifstream file(ZELMORA_FIXTURES "/deflated.zelmora", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 597u);
    const Work work = WorkFile::Read(bytes);
    ASSERT_TRUE(work.picture);
    EXPECT_EQ(work.picture->bytes.size(), 4662u);
    EXPECT_EQ(work.picture->bytes.substr(0, 2), "BM");
    ASSERT_EQ(work.series.size(), 1u);
    EXPECT_EQ(work.series[0].rows,
              (std::vector<std::pair<std::string, std::string>>{{"1", "2"}, {"3", "4"}}));
    // A deflated stream cut short, or holding more than its entry says, is damage.
    std::string cut = bytes;
    cut[bytes.find("picture.bmp") + 11 + 40] ^= 0x55;
    EXPECT_THROW(WorkFile::Read(cut), Exception);
    // A tiny entry that claims to inflate to 2 GiB is damaged.
    std::string claiming = bytes;
    const std::size_t central = claiming.rfind("picture.bmp") - 46;
    claiming.replace(central + 24, 4, "\xFF\xFF\xFF\x7F");
    try {
        WorkFile::Read(claiming);
        ADD_FAILURE() << "read";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "a munkafájl „picture.bmp” része sérült");
    }
}

// A work file of one manifest text (and the picture entries given).
std::string WithManifest(const std::string& manifest,
                         const std::vector<ZipArchive::Entry>& more = {}) {
    std::vector<ZipArchive::Entry> entries{{"manifest.json", manifest}};
    entries.insert(entries.end(), more.begin(), more.end());
    return ZipArchive::Write(entries);
}

// The example's manifest with one text replaced.
std::string ExampleManifestWith(const std::string& from, const std::string& to) {
    std::string manifest =
        *ZipArchive(WorkFile::Bytes(Example())).Read("manifest.json", std::size_t(1) << 20);
    const std::size_t at = manifest.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return manifest.replace(at, from.size(), to);
}

// The picture read ahead of the manifest, so that it can be decoded while the manifest is read:
// only where the archive leaves no doubt which entry it is.
TEST(WorkFile, ThePictureIsReadAheadOnlyWhereItsEntryIsPlain) {
    const Work work = Example();
    const std::string bytes = WorkFile::Bytes(work);
    const std::optional<Work::Picture> ahead = WorkFile::PictureAhead(bytes);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->suffix, "jpg");
    EXPECT_EQ(ahead->bytes, work.picture->bytes);
    // Read with it, the work leaves the picture's bytes to the caller; with another suffix it
    // reads them itself.
    const Work without = WorkFile::Read(bytes, "jpg");
    ASSERT_TRUE(without.picture);
    EXPECT_TRUE(without.picture->bytes.empty());
    EXPECT_EQ(without.picture->fileName, work.picture->fileName);
    EXPECT_EQ(WorkFile::Read(bytes, "png").picture->bytes, work.picture->bytes);

    Work pdf = work;
    pdf.picture = Work::Picture{"cikk.pdf", "pdf", "%PDF-1.4", 1, 300};
    const std::string manifest = *ZipArchive(bytes).Read("manifest.json", std::size_t(1) << 20);
    const struct {
        const char* name;
        std::string bytes;
    } none[] = {
        {"a PDF, whose page the manifest tells", WorkFile::Bytes(pdf)},
        {"two pictures",
         ZipArchive::Write(
             {{"manifest.json", manifest}, {"picture.jpg", "a"}, {"picture.png", "b"}})},
        {"a picture entry naming a path", ZipArchive::Write({{"picture.../x", "a"}})},
        {"no archive", "not a work file"},
        {"nothing", ""},
    };
    for (const auto& c : none) {
        EXPECT_FALSE(WorkFile::PictureAhead(c.bytes)) << c.name;
    }
}

TEST(WorkFile, UnknownFieldsAreLeftOutAndAMinorVersionIsRead) {
    const std::string manifest = ExampleManifestWith(
        "\"version\":\"1.0\"", "\"version\":\"1.7\",\"later\":{\"a\":[1,2,{\"b\":null}]}");
    const std::string picture(Example().picture->bytes);
    ExpectSame(
        WorkFile::Read(WithManifest(manifest, {{"picture.jpg", picture}, {"notes.txt", "more"}})),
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
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"not a ZIP archive", "a text file\n", "ez nem munkafájl, vagy sérült"},
        {"empty", "", "a fájl üres"},
        {"cut short", sound.substr(0, sound.size() / 2), "ez nem munkafájl, vagy sérült"},
        {"a changed picture byte", flipped, "a munkafájl „picture.jpg” része sérült"},
        {"no manifest", ZipArchive::Write({{"picture.jpg", picture}}),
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
        {"a PDF page without its number",
         WithManifest(ExampleManifestWith("\"entry\":\"picture.jpg\"", "\"entry\":\"picture.pdf\""),
                      {{"picture.pdf", "%PDF"}}),
         "hibás munkafájl-leírás: a(z) „picture.page” mező hiányzik vagy hibás"},
        {"the picture missing", WithManifest(ExampleManifestWith("\"mode\"", "\"mode\"")),
         "a munkafájlból hiányzik a kép („picture.jpg”)"},
        {"a cell with an escape that means nothing",
         WithManifest(ExampleManifestWith("\"1\\t2,5\\n", "\"1\\\\q\\t2,5\\n")),
         "hibás munkafájl-leírás: a(z) „series.cells” mező hiányzik vagy hibás"},
        {"a row without its y cell", WithManifest(ExampleManifestWith("\"1\\t2,5\\n", "\"1\\n")),
         "hibás munkafájl-leírás: a(z) „series.cells” mező hiányzik vagy hibás"},
        {"a zoom of no size", WithManifest(ExampleManifestWith("\"zoom\":[3,2]", "\"zoom\":[0,2]")),
         "hibás munkafájl-leírás: a(z) „view.zoom” mező hiányzik vagy hibás"},
        {"a colour that is no colour",
         WithManifest(ExampleManifestWith("\"#00ff7f\"", "\"#00ff7\"")),
         "hibás munkafájl-leírás: a(z) „fit.colour” mező hiányzik vagy hibás"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WorkFile::Read(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), c.reason);
        }
    }
}

// The example with its picture straightened by corners that JSON writes in few digits.
Work Straightened() {
    Work work = Example();
    work.picture->straightening = Straightening::Plan(
        {FramePoint{80.5, 58.25}, {580.75, 66.5}, {572.5, 436.25}, {72.25, 428.5}}, 640, 480);
    return work;
}

TEST(WorkFile, AStraighteningComesBackExactlyUnderVersionOnePointOne) {
    const Work work = Straightened();
    ASSERT_TRUE(work.picture->straightening);
    const std::string bytes = WorkFile::Bytes(work);
    const std::string manifest = *ZipArchive(bytes).Read("manifest.json", 1 << 20);
    EXPECT_NE(manifest.find("\"version\":\"1.1\""), std::string::npos);
    EXPECT_NE(manifest.find("\"corners\":[[80.5,58.25],"), std::string::npos);
    const Work read = WorkFile::Read(bytes);
    ExpectSame(read, work);
    ASSERT_TRUE(read.picture->straightening);
    const Straightening& kept = *read.picture->straightening;
    const Straightening& made = *work.picture->straightening;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(kept.corners[i].column, made.corners[i].column);
        EXPECT_EQ(kept.corners[i].row, made.corners[i].row);
    }
    EXPECT_EQ(kept.frame.left, made.frame.left);
    EXPECT_EQ(kept.frame.top, made.frame.top);
    EXPECT_EQ(kept.frame.right, made.frame.right);
    EXPECT_EQ(kept.frame.bottom, made.frame.bottom);
    EXPECT_EQ(kept.width, made.width);
    EXPECT_EQ(kept.height, made.height);
    EXPECT_EQ(kept.rotation, made.rotation);
    EXPECT_FALSE(WorkFile::Read(WorkFile::Bytes(Example())).picture->straightening);
}

TEST(WorkFile, AStraighteningThatCannotBeRedoneIsRefused) {
    const Work work = Straightened();
    const std::string manifest =
        *ZipArchive(WorkFile::Bytes(work)).Read("manifest.json", std::size_t(1) << 20);
    const std::string picture(work.picture->bytes);
    const std::string size = "\"size\":[" + std::to_string(work.picture->straightening->width);
    const struct {
        const char* name;
        std::string from;
        std::string to;
        const char* field;
    } cases[] = {
        {"corners that cross", "[[80.5,58.25],[580.75,66.5],[572.5,436.25]",
         "[[80.5,58.25],[572.5,436.25],[580.75,66.5]", "picture.straighten"},
        {"a corner of text", "[[80.5,58.25],", "[[\"80.5\",58.25],", "picture.straighten.corners"},
        {"three corners", "[[80.5,58.25],", "[", "picture.straighten.corners"},
        {"no pixels", size, "\"size\":[0", "picture.straighten.size"},
        {"no word on the turn", "\"turned\":", "\"turn\":", "picture.straighten.turned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = manifest;
        const std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, c.from.size(), c.to);
        try {
            WorkFile::Read(WithManifest(changed, {{"picture.jpg", picture}}));
            ADD_FAILURE() << "read";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), std::string("hibás munkafájl-leírás: a(z) „") +
                                                     c.field + "” mező hiányzik vagy hibás");
        }
    }
}

} // namespace
} // namespace zelmora
