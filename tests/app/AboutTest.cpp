/*
 * Checks the about dialog from the outside: geometry and captions against a table of designed
 * values, window and control settings, the memo's usage text, closing by key, the links, and the
 * version caption that follows the executable's date. Each test builds its own TAboutBox without a
 * parent, so no dialog state passes from one test to the next. State outside the dialog is changed
 * through scoped objects, such as ExeDate for the file time of the running executable. They have
 * to be made before the dialog that is to see their effect.
 */
#include "About.h"
#include "FormFont.h"
#include "platform/VersionInfo.h"

#include "support/ModalAnswer.h"
#include "support/ScopedApplicationSetUp.h"
#include "support/ScopedShellHandler.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// One widget as designed. The position is relative to the parent named in the row, so the children
// of Panel1 count from the panel's corner, not from the dialog's.
struct Layout {
    const char* name;
    const char* parent;
    // Width and height are compared only where autoSize is false: the 114 by 16 of ProductName is
    // never read, the 65 by 26 of OKButton is.
    int left, top, width, height;
    bool autoSize; // labels fit their text; only their position is designed
    // A null pointer skips the text check, as for Panel1 and Memo1, which TextOf has no text for.
    const char* text;
};

// Version is left out of the text column: its caption is computed (see VersionFollowsExeDate).
const Layout layout[] = {
    {"ProductName", "TAboutBox", 8, 8, 114, 16, true, "Zelmora"},
    {"Panel1", "TAboutBox", 8, 32, 305, 129, false, nullptr},
    {"Version", "Panel1", 8, 20, 87, 13, true, nullptr},
    {"Copyright", "Panel1", 8, 44, 168, 13, true, "Copyright (C) 2026 Zelmora fejlesztők"},
    {"Comments", "Panel1", 8, 68, 37, 13, true, "Honlap:"},
    {"Label1", "Panel1", 48, 68, 108, 13, true, "https://zelmora.example.org"},
    {"Label2", "Panel1", 9, 92, 31, 13, true, "E-mail:"},
    {"Label3", "Panel1", 48, 92, 96, 13, true, "info@zelmora.example.org"},
    {"OKButton", "TAboutBox", 456, 10, 65, 26, false, "OK"},
    {"Memo1", "TAboutBox", 8, 168, 513, 297, false, nullptr},
};

// Tries the label first, then the button. Another kind of widget gives an empty string, so a table
// row with a text for such a widget would fail its comparison.
QString TextOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    return {};
}

// findChild searches the whole tree below the box, so the labels inside Panel1 are found from the
// top as well; the parent check then tells the two levels apart.
TEST(AboutBox, ComponentsSitAndReadAsDesigned) {
    TAboutBox box(nullptr);
    for (const Layout& row : layout) {
        SCOPED_TRACE(row.name);
        const auto* widget = box.findChild<QWidget*>(row.name);
        // Has to end the test on a missing widget, because the lines below dereference the
        // pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        EXPECT_EQ(widget->pos(), QPoint(row.left, row.top));
        if (row.autoSize) {
            // The size hint depends on the font in use, so a label is held to its own hint and not
            // to fixed numbers.
            EXPECT_EQ(widget->size(), widget->sizeHint());
        } else {
            EXPECT_EQ(widget->size(), QSize(row.width, row.height));
        }
        if (row.text != nullptr) {
            EXPECT_EQ(TextOf(widget).toStdString(), row.text);
        }
    }
}

// Reads the settings from a box that is not yet shown; only the position check at the end needs it
// on the screen.
TEST(AboutBox, WindowAndControlSettings) {
    TAboutBox box(nullptr);
    EXPECT_EQ(box.windowTitle().toStdString(), "Névjegy");
    EXPECT_EQ(box.size(), QSize(532, 473));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    // The two hints are combined first, so the result is zero only when neither button is asked
    // for.
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(box.font().family().toStdString(), app::FormFamily().toStdString());
    EXPECT_EQ(box.font().pixelSize(), 11);
    // Compares two palette entries instead of a fixed colour, so the check holds under whatever
    // palette the tests run with.
    EXPECT_EQ(box.palette().color(box.backgroundRole()), box.palette().color(QPalette::Button));

    EXPECT_TRUE(box.ProductName->font().bold());
    EXPECT_EQ(box.ProductName->font().pixelSize(), 13);
    EXPECT_EQ(box.ProductName->palette().color(QPalette::WindowText), QColor(Qt::black));
    for (const QLabel* link : {box.Label1, box.Label3}) {
        SCOPED_TRACE(link->objectName().toStdString());
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
    EXPECT_EQ(box.Panel1->frameShape(), QFrame::Panel);
    EXPECT_EQ(box.Panel1->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(box.OKButton->isDefault());
    EXPECT_EQ(box.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(box.Memo1->isReadOnly());
    // Pressing Tab on the OK button leads to the memo.
    EXPECT_EQ(box.OKButton->nextInFocusChain(), box.Memo1);

    // The window's corner is placed so that the dialog's rectangle is centred on the desktop; the
    // frame the window manager adds extends it to the right and below.
    box.show();
    const QScreen* desktop = QGuiApplication::primaryScreen();
    ASSERT_NE(desktop, nullptr);
    // The sum mixes two origins on purpose: the frame's corner on the desktop plus the centre of
    // the client rectangle, which starts at 0, 0. For 532 by 473 that centre is 265, 236, so the
    // corner must lie that far left of and above the desktop's centre.
    EXPECT_EQ(box.frameGeometry().topLeft() + box.rect().center(), desktop->geometry().center());
}

TEST(AboutBox, UsageTextLineByLine) {
    // One entry is one text block of the memo. Adjacent literals join, so an entry ends at its
    // comma and not at the end of a source line. The space before a closing quote is part of the
    // comparison, and the empty entries are the blank lines between paragraphs.
    const std::vector<const char*> expected = {
        "A program használata röviden a következő: ",
        "",
        "1. A kép betöltés gombbal betöltjük a diagramot tartalamzó BMP vagy JPG képet. ",
        "",
        "2. Meghatározzuk a tengelyeket. Ehhez négyszer kell a képen kattintani, és mindegyiknél "
        "megadni, ",
        "hogy az a kattintás melyik tengelyen melyik pontot definiálja. A pontok pontos "
        "kijelölését segítit a jobb ",
        "oldalt található kép nagyító rész. A kép szélén egy-egy marker jelzi is, hogy hová adtuk "
        "meg a pontot. ",
        "Ezt követően oldalt megadjuk, hogy a skálák ezen pontjaihoz milyen érték tartozik, "
        "illetve a skála ",
        "típusát. ",
        "",
        "3. Ezek után átváltunk a skála megadásról az adat megadásra. Most ha az egeret mozgatjuk, "
        "akkor a ",
        "szálkeresztnek megfelelő értékek ki is íródnak. Ha nem, akkor annak oka, hogy vagy nincs "
        "a négy pont ",
        "megadva, vagy az értékek nem megfelelőek. (Logaritmikus skála esetén csak pozitív értékek "
        "lehetnek, ",
        "illetve a min és max érték mindig különböző legyen, a markerek közt legyen távolság.) ",
        "",
        "4. Ha a diagram területén kattintunk, az egy-egy újabb pont bevitelét jelenti a "
        "táblázatba. A táblázatból ",
        "értéket úgy törölhetünk, hogy az x érték megadásra szolgáló mező tartalmát töröljük. A "
        "program mindig ",
        "az első üres x cellába írja az új pontot, vagy a táblázat végére, amit automatikusan "
        "bővit, ha betelt. ",
        "",
        "5. A táblázat adatai az adatok mentése gombbal CSV fájlba menthetjük, amit az Excell fel "
        "tud dolgozni. ",
        "",
        "6. Ha több görbét akarunk egymás után felvenni, az adatok mentése után a táblázat "
        "törlése ",
        "segítségével törölhetők az előző értékek. ",
        "",
        "7. A felvett pontokra polinomot is illeszthetünk. Az illesztés után megjelenik a közelítő "
        "függvény az ",
        "ábrán, a megadott pontokkal együtt, illetve megjelennek a jobb oldali listában a polinom "
        "együtthatók a ",
        "megadott sorrendben és a hiba érték, illetve az együtthatók automatikusan a vágólapra "
        "kerülnek, ",
        "ahonnan Excelbe beilleszthetők.",
    };
    TAboutBox box(nullptr);
    const QTextDocument* text = box.Memo1->document();
    // The counts must agree before the loop, which uses one index for both the blocks and the
    // expected lines.
    ASSERT_EQ(text->blockCount(), static_cast<int>(expected.size()));
    for (std::size_t line = 0; line < expected.size(); ++line) {
        SCOPED_TRACE(line + 1);
        EXPECT_EQ(text->findBlockByNumber(static_cast<int>(line)).text().toStdString(),
                  expected[line]);
    }
}

// Each line of the usage text is one line in the memo: none is wider than the memo's text area in
// the font the memo has with the program's font stand-ins, so none wraps.
TEST(AboutBox, EveryUsageLineFitsTheMemoWidth) {
    // Declared before the box, so the set-up is in place when the box is built and is undone only
    // after the box is gone.
    const ScopedApplicationSetUp setUp;
    TAboutBox box(nullptr);
    box.show();
    const QFontMetrics metrics(box.Memo1->font());
    // The viewport leaves out the memo's frame and scroll bar. The document keeps its margin on
    // both sides, hence twice: a margin of 4 takes 8 pixels off.
    const double textWidth =
        box.Memo1->viewport()->width() - 2 * box.Memo1->document()->documentMargin();
    const QTextDocument* text = box.Memo1->document();
    for (int line = 0; line < text->blockCount(); ++line) {
        SCOPED_TRACE(line + 1);
        // A line exactly as wide as the text area still fits.
        EXPECT_LE(metrics.horizontalAdvance(text->findBlockByNumber(line).text()), textWidth);
    }
}

TEST(AboutBox, EnterClosesAtOnceWithOk) {
    TAboutBox box(nullptr);
    QWidget* focusedOnOpen = nullptr;
    // Registered before exec, which does not return until the dialog has closed.
    AnswerNextModal(ExpectedModal::Dialog("TAboutBox"), [&](QWidget* modal) {
        // Read before the key press, which is meant to close the dialog.
        focusedOnOpen = modal->focusWidget();
        PressKeyIn(modal, Qt::Key_Return);
    });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_EQ(focusedOnOpen, box.OKButton);
}

TEST(AboutBox, LinksOpenInBrowserAndMailProgram) {
    std::vector<std::string> opened;
    // The vector is declared first because the handler keeps a reference to it; the handler is
    // therefore destroyed before the vector.
    const ScopedShellHandler recorder(
        [&](const QUrl& url) { opened.push_back(url.toString().toStdString()); });
    TAboutBox box(nullptr);
    box.show();
    QTest::mouseClick(box.Label1, Qt::LeftButton);
    QTest::mouseClick(box.Label3, Qt::LeftButton);
    // Neither this click on the plain caption nor the right click on a link may add an entry, so
    // the list holds just the first two clicks, in order.
    QTest::mouseClick(box.Label2, Qt::LeftButton);
    QTest::mouseClick(box.Label1, Qt::RightButton);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://zelmora.example.org",
                                                "mailto:info@zelmora.example.org"}));
    EXPECT_TRUE(box.isVisible());
}

// Sets the running executable's modification time for one scope and puts the old one back.
class ExeDate {
public:
    // Setting a file time needs an open file, and reading is as much access as a running program's
    // file can be counted on to give. If the open fails, set_ stays false and the file is left
    // alone.
    explicit ExeDate(const QDateTime& modified) : file_(platform::ExeName()) {
        if (file_.open(QIODevice::ReadOnly)) {
            // Must be read before the new time is written, or the old one would be lost.
            saved_ = file_.fileTime(QFileDevice::FileModificationTime);
            set_ = file_.setFileTime(modified, QFileDevice::FileModificationTime);
        }
    }
    // Puts the old time back through the file that is still open, and only if the change took
    // effect; otherwise saved_ may hold no valid time.
    ~ExeDate() {
        if (set_) {
            file_.setFileTime(saved_, QFileDevice::FileModificationTime);
        }
    }
    // Tests assert this before they read a caption, since a date that was not changed would make
    // the comparison meaningless.
    bool Set() const { return set_; }

private:
    QFile file_;
    QDateTime saved_;
    bool set_ = false;
};

// The only test that reads the computed label: it changes the executable's date while it runs.
TEST(AboutBox, VersionFollowsExeDate) {
    const std::optional<TVersionRecord> record = platform::ProgramVersion();
    ASSERT_TRUE(record.has_value());
    // The minor number is padded to two digits: 1 and 5 give "1.05", 1 and 12 give "1.12".
    const std::string number =
        QString("%1.%2").arg(record->major).arg(record->minor, 2, 10, QChar('0')).toStdString();

    // An optional lets the box be built inside the block below, under the first date, and still be
    // there after it.
    std::optional<TAboutBox> first;
    {
        // Half a minute before midnight, local time: a shift of one minute forward would already
        // show the 4th. The second date lies half a minute after midnight and catches a shift the
        // other way.
        const ExeDate date(QDateTime(QDate(2006, 6, 3), QTime(23, 59, 30)));
        ASSERT_TRUE(date.Set());
        first.emplace(nullptr);
    }
    EXPECT_EQ(first->Version->text().toStdString(), number + " (2006. 6. 3.)");
    EXPECT_EQ(first->Version->size(), first->Version->sizeHint());

    const ExeDate date(QDateTime(QDate(2019, 10, 14), QTime(0, 0, 30)));
    ASSERT_TRUE(date.Set());
    const TAboutBox second(nullptr);
    EXPECT_EQ(second.Version->text().toStdString(), number + " (2019. 10. 14.)");
    // The first box is read again under the second date: it keeps the caption it was built with.
    EXPECT_EQ(first->Version->text().toStdString(), number + " (2006. 6. 3.)");
}

} // namespace
