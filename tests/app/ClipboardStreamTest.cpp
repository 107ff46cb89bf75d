/*
 * Checks what the copy button and TClipboardStream put on the clipboard: the same cells in two
 * forms, a binary Biff sheet and a Gnumeric document. Most tests fill the grid, press the button
 * and compare both forms with expected ones built cell by cell, while a ModalLog collects the
 * message boxes. Others cover the row limit, failing clipboards and the nesting of Open and Close
 * in TClipboard. The clipboard is shared by the whole process, so tests that depend on its earlier
 * content set it first.
 */
#include "ClipboardStream.h"
#include "platform/TClipboard.h"
#include "support/BiffRecords.h"
#include "support/ClipboardExpect.h"
#include "support/ClipboardTargets.h"
#include "support/GnumericRanges.h"
#include "support/ModalLog.h"
#include "support/ScopedClipboardFaults.h"
#include "support/WindowFixture.h"
#include "support/WorkedExampleSheet.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMimeData>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using biff::Bytes;
using biff::Label;
using biff::Number;
using biff::Sheet;

const QStringList kBiffTypes = TClipboard::MimeTypes("Biff");
const QStringList kGnumericTypes = TClipboard::MimeTypes("Gnumeric");

// No data object and an empty one both read as an empty list.
QStringList OfferedFormats() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->formats() : QStringList();
}

class ClipboardStreamTest : public WindowTest {
protected:
    // Goes through the real button, so the window's own handling of errors and messages is tested
    // along with the copy.
    void PressCopy() { QTest::mouseClick(form().ClipboardButton, Qt::LeftButton); }
};

TEST_F(ClipboardStreamTest, WorkedExampleByteForByte) {
    SetRows({{"2,5", "10"}});
    ModalLog boxes;
    PressCopy();
    const Bytes& expected = WorkedExampleSheet();
    ASSERT_EQ(expected.size(), 84u);
    ExpectOnClipboard(expected,
                      gnumeric::Range(2, 2,
                                      {gnumeric::Text(0, 0, "x"), gnumeric::Text(0, 1, "y"),
                                       gnumeric::Text(1, 0, "2,5"), gnumeric::Number(1, 1, "10")}));
    // The raw data under the first type is one byte longer than the 84 bytes of the sheet.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(kBiffTypes.first()).size(), 85);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ClipboardStreamTest, TablesArriveAsLabelsAndSinglePrecisionNumbers) {
    // The default locale belongs to the whole process, which is why the end of the test sets it
    // back to C.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    using gnumeric::Range;
    using gnumeric::Text;
    const std::string x = Text(0, 0, "x");
    const std::string y = Text(0, 1, "y");
    // One table as typed, with the two forms it must arrive in.
    struct Case {
        const char* name;
        TableRows rows;
        Bytes sheet;
        std::string document;
    };
    // Sheet takes rows before columns and Range columns before rows: four data rows under the
    // heading are Sheet(5, 2) and Range(2, 5). An x stays text even when it looks like a number,
    // while a y that is no number becomes 0. The y of 0.1 passes through single precision and
    // comes out as 0.10000000149011612. Empty cells are labels in the sheet but are left out of
    // the document. The ő is the single byte F5 in the sheet and stays UTF-8 in the document.
    const std::vector<Case> cases = {
        {"fresh table: two empty labels, two empty cells",
         {{"", ""}},
         Sheet(2, 2, {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, ""), Label(1, 1, "")}),
         Range(2, 2, {x, y})},
        {"x always text, y numbers, empty y an empty label",
         {{"3", "abc"}, {"1,5", "1,5"}, {"", "0.1"}, {"4", ""}},
         Sheet(5, 2,
               {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, "3"), Number(1, 1, 0),
                Label(2, 0, "1,5"), Number(2, 1, 1.5), Label(3, 0, ""),
                Number(3, 1, 0.10000000149011612), Label(4, 0, "4"), Label(4, 1, "")}),
         Range(2, 5,
               {x, y, Text(1, 0, "3"), gnumeric::Number(1, 1, "0"), Text(2, 0, "1,5"),
                gnumeric::Number(2, 1, "1.5"), gnumeric::Number(3, 1, "0.10000000149011612"),
                Text(4, 0, "4")})},
        {"texts in the Hungarian code page",
         {{QString::fromUtf8("hő"), "2"}},
         Sheet(2, 2, {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, "h\xF5"), Number(1, 1, 2)}),
         Range(2, 2, {x, y, Text(1, 0, "hő"), gnumeric::Number(1, 1, "2")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows(c.rows);
        ModalLog boxes;
        PressCopy();
        ExpectOnClipboard(c.sheet, c.document);
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
    EXPECT_EQ(cases[0].sheet.size(), 74u);
    QLocale::setDefault(QLocale::c());
}

// Calls the stream without the grid: the values stand in row 0, with no x and y heading above
// them.
TEST_F(ClipboardStreamTest, CopyVectorGivesOneRowOfNumbers) {
    const Bytes twoValues = Sheet(1, 2, {Number(0, 0, 1.5), Number(0, 1, -2)});
    EXPECT_TRUE(TClipboardStream().CopyVector({1.5, -2}));
    ExpectOnClipboard(
        twoValues,
        gnumeric::Range(2, 1, {gnumeric::Number(0, 0, "1.5"), gnumeric::Number(0, 1, "-2")}));
    // An empty vector still succeeds and replaces the clipboard with one row of no columns.
    EXPECT_TRUE(TClipboardStream().CopyVector({}));
    ExpectOnClipboard(Sheet(1, 0, {}), gnumeric::Range(0, 1, {}));
}

TEST_F(ClipboardStreamTest, TableBeyondTheRowLimitIsCutAndTheUserTold) {
    // Two more than fit: with the heading in row 0, data rows 1 to 32766 are copied, and 32768 -
    // 32766 = 2 are reported as cut.
    constexpr int kDataRows = 32768;
    TStringGrid& grid = *form().DataGrid;
    grid.SetRowCount(kDataRows + 1);
    grid.SetCells(0, 1, "first");
    grid.SetCells(0, 32766, "last");
    grid.SetCells(1, 32766, "7");
    // The first row beyond the limit; its text must not turn up in the expected cells below.
    grid.SetCells(0, 32767, "cut");
    ModalLog boxes;
    PressCopy();
    EXPECT_EQ(boxes.Texts(),
              QStringList(QString::fromUtf8("A táblázat első 32766 sora került a vágólapra, a "
                                            "további 2 sor nem fért el.")));

    std::vector<Bytes> cells = {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, "first"),
                                Label(1, 1, "")};
    // The sheet needs two empty labels for each blank row from 2 to 32765, while the Gnumeric
    // range lists only the filled cells.
    for (int r = 2; r < 32766; ++r) {
        cells.push_back(Label(r, 0, ""));
        cells.push_back(Label(r, 1, ""));
    }
    cells.push_back(Label(32766, 0, "last"));
    cells.push_back(Number(32766, 1, 7));
    ExpectOnClipboard(
        Sheet(32767, 2, cells),
        gnumeric::Range(2, 32767,
                        {gnumeric::Text(0, 0, "x"), gnumeric::Text(0, 1, "y"),
                         gnumeric::Text(1, 0, "first"), gnumeric::Text(32766, 0, "last"),
                         gnumeric::Number(32766, 1, "7")}));
    // Not every point reached the clipboard: closing still asks.
    window->close();
    // The first box is the notice about the cut rows, the second the question on closing.
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(boxes.Texts().last().contains("mentetlen"));
}

TEST_F(ClipboardStreamTest, FailuresShowOneErrorBoxAndKeepTheOldClipboard) {
    struct Case {
        const char* name;
        QString y;
        bool refuse;
        QString message;
    };
    // The two failures come at different points: the first when the clipboard is opened, the
    // second when 1e39 is converted, as a float ends near 3.4e38.
    const std::vector<Case> cases = {
        {"clipboard held elsewhere", "1", true, "Cannot open clipboard: held by another program"},
        {"y beyond single precision", "1e39", false, "Lebegőpontos túlcsordulás"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({{"1", c.y}});
        // Made anew for each case, so the refusal of the first does not reach the second.
        ScopedClipboardFaults faults;
        if (c.refuse) {
            faults.Refuse("held by another program");
        }
        QGuiApplication::clipboard()->setText("old");
        ModalLog boxes;
        PressCopy();
        EXPECT_EQ(boxes.Texts(), QStringList(c.message));
        // Plain text as the only format shows that no part of the new cells was placed beside the
        // old text.
        EXPECT_EQ(OfferedFormats(), QStringList("text/plain"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "old");
    }
}

// Unlike the failures above, this one shows no box and does not keep the old text.
TEST_F(ClipboardStreamTest, AllocationFailureEndsQuietlyWithTheClipboardEmptied) {
    ScopedClipboardFaults faults;
    faults.FailAllocation();
    SetRows({{"2,5", "10"}});
    QGuiApplication::clipboard()->setText("old");
    ModalLog boxes;
    PressCopy();
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(OfferedFormats().isEmpty());
}

// On Windows there is one Biff name and no Gnumeric type; elsewhere the sheet goes out under two
// names and the document under its own.
TEST(TClipboardTest, CellsAreOfferedUnderTheNamesSpreadsheetProgramsRead) {
#ifdef Q_OS_WIN
    EXPECT_EQ(kBiffTypes, QStringList("application/x-qt-windows-mime;value=\"Biff\""));
    EXPECT_TRUE(kGnumericTypes.isEmpty());
#else
    EXPECT_EQ(
        kBiffTypes,
        QStringList({"Biff", "application/x-openoffice-biff-8;windows_formatname=\"Biff8\""}));
    EXPECT_EQ(kGnumericTypes, QStringList("application/x-gnumeric"));
#endif
}

TEST(TClipboardTest, NestedOpensPublishOnceAtTheOutermostClose) {
    QGuiApplication::clipboard()->setText("old");
    TClipboard& clipboard = platform::Clipboard();
    clipboard.Open();
    clipboard.Open();
    clipboard.SetAsHandle("Biff", "ab");
    clipboard.Close();
    // The inner Close only lowers the nesting, so the data set so far is held back and the old
    // text is still there.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "old");
    clipboard.SetAsHandle("Other", "cd");
    clipboard.Close();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QStringList otherTypes = TClipboard::MimeTypes("Other");
    // The outermost Close publishes both placements together, in the order they were made.
    EXPECT_EQ(data->formats(), kBiffTypes + otherTypes);
    EXPECT_EQ(data->data(kBiffTypes.last()), "ab");
    EXPECT_EQ(data->data(otherTypes.first()), "cd");
    // A placement after a new outermost Open empties what was there first.
    clipboard.SetAsHandle("Other", "ef");
    // The last placement had no Open around it, yet it is on the clipboard at once and the Biff
    // types are gone.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), otherTypes);
}

} // namespace
