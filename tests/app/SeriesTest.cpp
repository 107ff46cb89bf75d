// Several series in one picture through the real window: making, switching, renaming and removing
// them, what acts on the current one, one undo history across them, their marks, and every
// series side by side in one file and one sheet.

#include "app/TraceChart.h"
#include "support/BiffRecords.h"
#include "support/ClipboardExpect.h"
#include "support/GnumericRanges.h"
#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "PointTable.h"
#include "SeriesList.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The cells are written with the locale's separator: a comma here.
class SeriesTest : public HungarianWindowTest {
protected:
    SeriesList& Series() { return window->Series(); }
    QTabBar& Tabs() { return window->SeriesTabs(); }
    TStringGrid& GridOf(int index) { return Series().At(index).Grid(); }
    QStringList TabNames() {
        QStringList names;
        for (int i = 0; i < Tabs().count(); ++i) {
            names << Tabs().tabText(i);
        }
        return names;
    }
    // The data rows of a series' grid as "x;y" texts.
    std::vector<std::string> Rows(int index) {
        std::vector<std::string> rows;
        TStringGrid& grid = GridOf(index);
        // Row 0 is the heading. A table without points still has one blank data row, so it reads
        // as a single ";" and not as an empty list.
        for (int r = 1; r < grid.RowCount(); ++r) {
            rows.push_back((grid.Cells(0, r) + ';' + grid.Cells(1, r)).toStdString());
        }
        return rows;
    }
    QPoint TabCentre(int index) { return Tabs().tabRect(index).center(); }
    // Removes the series through its tab's menu, answering the question about its points.
    void RemoveSeriesAnswering(int index, const char* answer) {
        // The answer has to be ready before the menu opens the box. Use this only for a series
        // with unsaved points: an empty one is removed without a question.
        PressButtonOfNextModal(ExpectedModal::MessageBox(QString::fromUtf8("A(z) „")), answer);
        ChooseInMenu(&Tabs(), TabCentre(index), QString::fromUtf8("Görbe törlése"));
    }
    void KeyToWindow(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The key goes to a button and not to a table, so the shortcuts have to work from outside
        // the grids.
        Key(form().LoadButton, key, modifiers);
    }
};

TEST_F(SeriesTest, OneSeriesIsTheOneTableWindowAndASecondBringsTheTabs) {
    // Measured while there is one series, to compare with the table's place once the tabs appear
    // and again after they are gone.
    const QRect gridAlone = form().DataGrid->geometry();
    EXPECT_EQ(Series().Count(), 1);
    EXPECT_FALSE(Tabs().isVisible());
    EXPECT_EQ(Series().Current().Name(), QString::fromUtf8("1. görbe"));

    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Series().Count(), 2);
    EXPECT_TRUE(Tabs().isVisible());
    EXPECT_EQ(TabNames(), QStringList({"1. görbe", "2. görbe"}));
    EXPECT_EQ(Tabs().currentIndex(), 1);
    // Making a series also makes it current, and its grid is shown in place of the first one's.
    EXPECT_FALSE(form().DataGrid->isVisible());
    EXPECT_TRUE(GridOf(1).isVisible());
    // The tabs take their room from the table, which keeps its left, width and bottom.
    const QRect grid = GridOf(1).geometry();
    EXPECT_EQ(grid.left(), gridAlone.left());
    EXPECT_EQ(grid.width(), gridAlone.width());
    EXPECT_EQ(grid.bottom(), gridAlone.bottom());
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below the
    // tabs, and the layout's spacing follows. Tabs at top 10 with height 30 have bottom 39; with a
    // spacing of 6 the grid would start at 46.
    EXPECT_EQ(grid.top(), Tabs().geometry().bottom() + 1 +
                              form().DataGrid->parentWidget()->layout()->spacing());

    // The table's menu makes one too; Ctrl+PgUp and Ctrl+PgDn go round the tabs.
    ChooseInMenu(GridOf(1).viewport(), QPoint(20, 20), QString::fromUtf8("Új görbe"));
    EXPECT_EQ(TabNames(), QStringList({"1. görbe", "2. görbe", "3. görbe"}));
    // The third tab is current here, so stepping forward wraps from index 2 to 0, and stepping
    // back wraps from 0 to 2.
    KeyToWindow(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Series().CurrentIndex(), 0);
    KeyToWindow(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Series().CurrentIndex(), 2);
    QTest::mouseClick(&Tabs(), Qt::LeftButton, Qt::NoModifier, TabCentre(1));
    EXPECT_EQ(Series().CurrentIndex(), 1);

    // Removing down to one series gives the one-table window back, with the table's room.
    ChooseInMenu(&Tabs(), TabCentre(2), QString::fromUtf8("Görbe törlése"));
    // Index 2 had to go before index 0: the other way round, the series behind the first would
    // move down and index 2 would no longer exist. What remains is the middle series, which keeps
    // its name "2. görbe". All three are empty, so no question comes up.
    ChooseInMenu(&Tabs(), TabCentre(0), QString::fromUtf8("Görbe törlése"));
    ASSERT_EQ(Series().Count(), 1);
    EXPECT_FALSE(Tabs().isVisible());
    EXPECT_EQ(Series().Current().Grid().geometry(), gridAlone);
    EXPECT_EQ(Series().Current().Name(), QString::fromUtf8("2. görbe"));
    // A new series takes the smallest free number, in a grid a removed series left.
    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    // Number 1 is free because its series was removed, but the new series still goes to the end,
    // so the names are not in number order.
    EXPECT_EQ(TabNames(), QStringList({"2. görbe", "1. görbe"}));
    // A grid that is used again must come back blank, with nothing of its earlier series in it.
    EXPECT_EQ(Rows(1), std::vector<std::string>({";"}));
}

TEST_F(SeriesTest, ClicksTypingDeleteAndEraseActOnTheCurrentSeries) {
    CalibrateTenByTen();
    ClickPoint(1, 1);
    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    ClickPoint(2, 2);
    ClickPoint(3, 3);
    // Column 1, row 2 is the y of the second point, so 3;3 becomes 3;7.
    TypeIntoCell(1, 2, Qt::Key_7);
    EXPECT_EQ(Rows(0), std::vector<std::string>({"1;1"}));
    EXPECT_EQ(Rows(1), std::vector<std::string>({"2;2", "3;7"}));

    TStringGrid& second = GridOf(1);
    second.setFocus();
    // setRangeSelected adds to the present selection, so cells still selected from the typing
    // would be emptied as well.
    second.clearSelection();
    // Qt counts the data rows from 0 while Cells counts them from 1, so this range is both cells
    // of the first point. Delete empties the cells but keeps the row, which then reads ";" above
    // 3;7.
    second.setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
    Key(&second, Qt::Key_Delete);
    EXPECT_EQ(Rows(1), std::vector<std::string>({";", "3;7"}));
    EXPECT_EQ(Rows(0), std::vector<std::string>({"1;1"}));

    // Erasing asks first, so the answer is prepared before the click. Afterwards one blank row is
    // left in the current table, and the other series keeps its point.
    PressButtonOfNextModal(ExpectedModal::MessageBox("Bizosan töröljem"), "Igen");
    QTest::mouseClick(form().EraseButton, Qt::LeftButton);
    EXPECT_EQ(Rows(1), std::vector<std::string>({";"}));
    EXPECT_EQ(Rows(0), std::vector<std::string>({"1;1"}));

    // A curve followed goes to the current series too.
    KeyToWindow(Qt::Key_PageDown, Qt::ControlModifier);
    // With two series, one step forward from index 1 wraps to 0; the next point must join the
    // first table and leave the second blank.
    ASSERT_EQ(Series().CurrentIndex(), 0);
    ClickPoint(4, 4);
    EXPECT_EQ(Rows(0), std::vector<std::string>({"1;1", "4;4"}));
    EXPECT_EQ(Rows(1), std::vector<std::string>({";"}));
}

TEST_F(SeriesTest, AFollowedCurveGoesToTheCurrentSeriesAsOneStep) {
    const QString path = folder.filePath("wave.bmp");
    ASSERT_TRUE(MakeTraceChart({{Wave, WaveFrom, WaveTo, Qt::red}}).save(path));
    Load(path);
    Calibrate(
        {{ChartLeft, 0}, {ChartRight, 0}, {0, ChartBottom}, {0, ChartTop}, "0", "10", "0", "6"});
    form().DataSet->setChecked(true);
    // One point in the first series gives the history an older step there, so the undo below has
    // two series to choose between.
    ClickView(100, 100);
    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    // The row is computed from the drawn wave at column 300 and rounded to a whole pixel, so that
    // the Ctrl+click lands on the curve to follow.
    ClickView(300, static_cast<int>(std::lround(Wave(300))), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Rows(0).size(), 1u);
    // The trace's exact number of points is not fixed here; more than 10 is enough to tell a
    // followed curve from a single clicked point.
    EXPECT_GT(Rows(1).size(), 10u);
    KeyToWindow(Qt::Key_PageDown, Qt::ControlModifier);
    // The first series is current and has a step of its own, but the trace is newer. A single undo
    // therefore switches to index 1 and takes back the whole trace, leaving the first series'
    // point alone.
    KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Series().CurrentIndex(), 1);
    EXPECT_EQ(Rows(1), std::vector<std::string>({";"}));
    EXPECT_EQ(Rows(0).size(), 1u);
}

TEST_F(SeriesTest, OneUndoHistoryAcrossTheSeriesSwitchesToTheSeriesItChanges) {
    CalibrateTenByTen();
    ClickPoint(1, 1);
    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    ClickPoint(2, 2);
    KeyToWindow(Qt::Key_PageDown, Qt::ControlModifier);
    ClickPoint(3, 3);
    ASSERT_EQ(Series().CurrentIndex(), 0);

    KeyToWindow(Qt::Key_N, Qt::ControlModifier); // a series made is no step
    ASSERT_EQ(Series().CurrentIndex(), 2);
    // The history holds 1;1 in series 0, 2;2 in series 1 and 3;3 in series 0. Three undos take
    // them back newest first, whichever series is current, and two redos bring back 1;1 and 2;2.
    // The first undo starts from the empty third series and has to switch to index 0. After the
    // last row only 3;3 is left to redo.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int current;
        std::vector<std::string> first;
        std::vector<std::string> second;
    } steps[] = {
        {Qt::Key_Z, Qt::ControlModifier, 0, {"1;1"}, {"2;2"}},
        {Qt::Key_Z, Qt::ControlModifier, 1, {"1;1"}, {";"}},
        {Qt::Key_Z, Qt::ControlModifier, 0, {";"}, {";"}},
        {Qt::Key_Y, Qt::ControlModifier, 0, {"1;1"}, {";"}},
        {Qt::Key_Y, Qt::ControlModifier, 1, {"1;1"}, {"2;2"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.current);
        KeyToWindow(step.key, step.modifiers);
        EXPECT_EQ(Series().CurrentIndex(), step.current);
        EXPECT_EQ(Tabs().currentIndex(), step.current);
        EXPECT_EQ(Rows(0), step.first);
        EXPECT_EQ(Rows(1), step.second);
    }
    // Removing a series takes its steps out of the history: the next undo is series 1's.
    RemoveSeriesAnswering(1, "Igen");
    // 3;3 was still waiting to be redone when the series was removed, and the removal must not
    // lose it: this key puts it back into the first series.
    KeyToWindow(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Rows(0), std::vector<std::string>({"1;1", "3;3"}));
}

TEST_F(SeriesTest, ASeriesWithUnsavedPointsIsRemovedOnlyWhenTheUserSaysSo) {
    CalibrateTenByTen();
    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    ClickPoint(5, 5);
    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Series().Count(), 3);

    // An empty series goes without a question.
    {
        // The log covers this block only; the boxes after it are answered by the prepared buttons.
        ModalLog boxes;
        ChooseInMenu(&Tabs(), TabCentre(2), QString::fromUtf8("Görbe törlése"));
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
    ASSERT_EQ(Series().Count(), 2);
    // "Nem" must change nothing: the checks below want the same number of series and the point
    // still in its table.
    PressButtonOfNextModal(
        ExpectedModal::MessageBox(QString::fromUtf8("A(z) „2. görbe” görbében mentetlen pontok")),
        "Nem");
    ChooseInMenu(&Tabs(), TabCentre(1), QString::fromUtf8("Görbe törlése"));
    // The prepared answer needs only part of the text to recognise the box, so the full wording is
    // compared here.
    EXPECT_EQ(
        LastModalText(),
        QString::fromUtf8("A(z) „2. görbe” görbében mentetlen pontok vannak. Biztosan törli?"));
    ASSERT_EQ(Series().Count(), 2);
    EXPECT_EQ(Rows(1), std::vector<std::string>({"5;5"}));
    PressButtonOfNextModal(ExpectedModal::MessageBox(QString::fromUtf8("A(z) „2. görbe”")), "Igen");
    ChooseInMenu(&Tabs(), TabCentre(1), QString::fromUtf8("Görbe törlése"));
    EXPECT_EQ(Series().Count(), 1);
    // The unsaved points went with their series and must no longer count.
    EXPECT_FALSE(Series().HasUnsavedPoints());
}

TEST_F(SeriesTest, ADoubleClickRenamesAndTheCloseQuestionCountsEverySeries) {
    KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    // The rename dialog opens with the present name filled in, and Return accepts the new one.
    AnswerNextModal(ExpectedModal::Dialog("QInputDialog"), [](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString::fromUtf8("2. görbe"));
        name->setText(QString::fromUtf8("mérés B"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseDClick(&Tabs(), Qt::LeftButton, Qt::NoModifier, TabCentre(1));
    EXPECT_EQ(TabNames(), QStringList({"1. görbe", "mérés B"}));

    CalibrateTenByTen();
    // Back to the first series for one point, then forward again, so that the unsaved point lies
    // in a series that is not current.
    KeyToWindow(Qt::Key_PageUp, Qt::ControlModifier);
    ClickPoint(1, 1);
    KeyToWindow(Qt::Key_PageDown, Qt::ControlModifier);
    // The current series is empty; the other one's point is not saved.
    PressButtonOfNextModal(ExpectedModal::MessageBox("A táblázatban mentetlen"), "Nem");
    // QWidget::close() returns false when the window refuses to close, which is what answering
    // "Nem" must bring about.
    EXPECT_FALSE(window->close());
    // Saving the current series alone leaves the other unsaved; saving all of them does not.
    SaveAs(folder.filePath("second.csv"));
    PressButtonOfNextModal(ExpectedModal::MessageBox("A táblázatban mentetlen"), "Nem");
    EXPECT_FALSE(window->close());
    // Ctrl+Shift+S writes all the series to one file. Its file dialog is modal, so the name is
    // prepared before the key.
    ChooseFileInNextDialog(folder.filePath("all.csv"));
    KeyToWindow(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ModalLog boxes;
    // Nothing is unsaved any more, so the window closes and the log stays empty.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Three series of 3, 5 and 0 rows in a Hungarian locale.
class AllSeriesTest : public SeriesTest {
protected:
    // The base SetUp must run first, as the calls after it work on its window. The rows mix text,
    // a negative number and blank cells on either side, so the exports have to keep gaps in place.
    // The third series is left empty and current.
    void SetUp() override {
        SeriesTest::SetUp();
        SetRows({{"1", "1,5"}, {"2", "2,25"}, {QString::fromUtf8("hő"), "-3"}});
        KeyToWindow(Qt::Key_N, Qt::ControlModifier);
        SetRows({{"10", "20"}, {"11", ""}, {"", "22"}, {"13", "23,5"}, {"14", "24"}});
        KeyToWindow(Qt::Key_N, Qt::ControlModifier);
    }
};

TEST_F(AllSeriesTest, TheFileHoldsEverySeriesSideBySide) {
    const QString path = folder.filePath("all.csv");
    ChooseFileInNextDialog(path);
    ModalLog boxes;
    KeyToWindow(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // Three series give six columns, so each line has five semicolons. The longest series sets the
    // number of lines: the first one ends after 3 rows, so the fourth line starts with two blank
    // cells, ";;13;23,5;;". The empty series still gets its headings. The letters are single
    // bytes, ö as F6 and ő as F5.
    EXPECT_EQ(ReadAll(path), QByteArray("1. g\xF6rbe x;1. g\xF6rbe y;2. g\xF6rbe x;2. g\xF6rbe y;"
                                        "3. g\xF6rbe x;3. g\xF6rbe y\r\n"
                                        "1;1,5;10;20;;\r\n"
                                        "2;2,25;11;;;\r\n"
                                        "h\xF5;-3;;22;;\r\n"
                                        ";;13;23,5;;\r\n"
                                        ";;14;24;;\r\n"));
}

TEST_F(AllSeriesTest, TheSheetHoldsEverySeriesSideBySide) {
    // The cells' 8-bit texts, then the same texts in UTF-8 where they differ.
    const std::vector<std::vector<std::string>> table = {
        {"1. g\xF6rbe x", "1. g\xF6rbe y", "2. g\xF6rbe x", "2. g\xF6rbe y", "3. g\xF6rbe x",
         "3. g\xF6rbe y"},
        {"1", "1,5", "10", "20", "", ""},
        {"2", "2,25", "11", "", "", ""},
        {"h\xF5", "-3", "", "22", "", ""},
        {"", "", "13", "23,5", "", ""},
        {"", "", "14", "24", "", ""},
    };
    // Windows-1250 is Latin-1 for these texts but for 0xF5, which is "ő".
    auto utf8 = [](const std::string& text) {
        return QString::fromLatin1(text).replace(QChar(0xF5), QChar(0x151)).toStdString();
    };
    std::vector<biff::Bytes> cells;
    std::vector<std::string> document;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const std::string& text = table[std::size_t(r)][std::size_t(c)];
            // Only the filled y cells below the headings are numbers; x cells stay text even when
            // they look numeric. At row 1, "1" in column 0 is a label, while "1,5" in column 1
            // becomes 1.5, with a point in place of the locale's comma.
            if (r > 0 && c % 2 == 1 && !text.empty()) {
                const QString digits = QString::fromLatin1(text).replace(',', '.');
                cells.push_back(biff::Number(r, c, digits.toDouble()));
                document.push_back(gnumeric::Number(r, c, digits.toStdString()));
            } else {
                // A blank cell is still a label in the BIFF sheet, but the Gnumeric document
                // leaves it out, so the two lists differ in length.
                cells.push_back(biff::Label(r, c, text));
                if (!text.empty()) {
                    document.push_back(gnumeric::Text(r, c, utf8(text)));
                }
            }
        }
    }
    ModalLog boxes;
    KeyToWindow(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // 6 rows are the headings and the 5 rows of the longest series; 6 columns are x and y for
    // three series.
    ExpectOnClipboard(biff::Sheet(6, 6, cells), gnumeric::Range(6, 6, document));
}

TEST_F(AllSeriesTest, EachSeriesExportsTheBytesOfItsOwnTable) {
    // SetUp ends on the empty third series, so one step back reaches the one with five rows.
    KeyToWindow(Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(Series().CurrentIndex(), 1);
    const QString path = folder.filePath("second.csv");
    SaveAs(path);
    // Saved alone, a series has the plain heading "x;y" without its name. A half-filled row keeps
    // its separator, as in "11;" and ";22".
    EXPECT_EQ(ReadAll(path), QByteArray("x;y\r\n10;20\r\n11;\r\n;22\r\n13;23,5\r\n14;24\r\n"));
}

} // namespace
