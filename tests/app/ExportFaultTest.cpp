#include "platform/TClipboard.h"
#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/ScopedClipboardFaults.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <vector>

namespace {

class ExportFaultTest : public WindowTest {
protected:
    void ExpectTableKept() {
        EXPECT_EQ(form().DataGrid->RowCount(), 4);
        EXPECT_EQ(Cell(0, 1), "1");
        EXPECT_EQ(Cell(1, 1), "2,5");
        EXPECT_EQ(Cell(0, 3), "5");
        EXPECT_EQ(Cell(1, 3), "6,75");
    }

    // The points are still marked unsaved: closing asks, and "Nem" keeps the window open.
    void ExpectClosingStillAsks() {
        PressButtonOfNextModal("Nem");
        EXPECT_FALSE(window->close());
        EXPECT_EQ(LastModalText(), "A táblázatban mentetlen pontok vannak. Biztosan kilép?");
        EXPECT_TRUE(window->isVisible());
    }
};

const QByteArray kCsv = "x;y\r\n1;2,5\r\n3;4\r\n5;6,75\r\n";

// Each fault ends with one error box; afterwards the table, the unsaved mark and a file saved
// earlier are as they were, and the next save and copy work normally.
TEST_F(ExportFaultTest, AFailedSaveOrCopyKeepsTheTableAndTheProgramWorking) {
    SetRows({{"1", "2,5"}, {"3", "4"}, {"5", "6,75"}});
    const QString earlier = folder.filePath("earlier.csv");
    SaveAsTyped(earlier);
    ASSERT_EQ(ReadAll(earlier), kCsv);
    // Edits after the save that end where they began: the points are unsaved again.
    form().DataGrid->SetCells(1, 2, "44");
    form().DataGrid->SetCells(1, 2, "4");
    const QString full = folder.filePath("full.csv");
    ASSERT_TRUE(QFile::link("/dev/full", full));

    struct Fault {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Fault> faults = {
        {"missing folder", [&] { SaveAsTyped(folder.filePath("missing/points.csv")); }},
        {"folder without the right to write", [&] { SaveAsTyped("/sys/zelmora-points.csv"); }},
        {"full disk", [&] { SaveAsTyped(full); }},
        {"refusing clipboard",
         [&] {
             ScopedClipboardFaults clipboard;
             clipboard.Refuse("held elsewhere");
             QTest::mouseClick(form().ClipboardButton, Qt::LeftButton);
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        QGuiApplication::clipboard()->setText("old");
        {
            ModalLog boxes;
            fault.act();
            ASSERT_EQ(boxes.Texts().size(), 1);
            EXPECT_FALSE(boxes.Texts().first().isEmpty());
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ExpectTableKept();
        EXPECT_EQ(ReadAll(earlier), kCsv);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "old");
        ExpectClosingStillAsks();
    }

    const QString again = folder.filePath("again.csv");
    SaveAsTyped(again);
    EXPECT_EQ(ReadAll(again), kCsv);
    ModalLog boxes;
    QTest::mouseClick(form().ClipboardButton, Qt::LeftButton);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), TClipboard::MimeTypes("Biff"));
    // Saved, then copied: closing no longer asks.
    EXPECT_TRUE(window->close());
}

} // namespace
