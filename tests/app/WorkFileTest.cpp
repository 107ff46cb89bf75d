// The work file through the real window: a whole digitization saved and opened again gives the
// same window and the same exports; a damaged or hostile file changes nothing of the work.

#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "PointTable.h"
#include "SeriesList.h"
#include "StartUp.h"
#include "core/WorkFile.h"
#include "core/ZipArchive.h"
#include "platform/TPicture.h"
#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <string>

namespace {

// Everything a user can see or take out of the window, to compare two windows by.
struct Seen {
    QImage view;
    QImage xRuler;
    QImage yRuler;
    // One entry per series in series order, each read back from a file the window itself exported,
    // so a mismatch at index i points to series i.
    std::vector<QByteArray> csv;
    QByteArray allCsv;
    QByteArray sheet;
    QStringList tabs;
    QString texts;
};

// The tests run these helpers in a set order: MakeWork fills the window, Look records it, SaveWork
// writes it, NewWindow replaces the window, OpenWork reads the file back and ExpectSameAs records
// again and compares. All of them act on the fixture's current window and temporary folder, so a
// helper called after NewWindow works on the new window.
class WorkFileTest : public HungarianWindowTest {
protected:
    // The chart, a calibration, three series (the middle one short, the last one empty and
    // renamed), a fit, and the view scrolled.
    void MakeWork() {
        QImage chart(1500, 900, QImage::Format_RGB888);
        chart.fill(Qt::white);
        // Draws a sawtooth: column 0 is at row 450, column 199 at row 499, and column 200 is back
        // at row 450.
        for (int x = 0; x < 1500; ++x) {
            chart.setPixelColor(x, 450 + (x % 200) / 4, QColor(0, 0, 200));
        }
        chart.setPixelColor(0, 0, QColor(10, 20, 30));
        const QString path = folder.filePath("chart.png");
        // A fatal assertion needs a function that returns void, and on failure it leaves this
        // helper alone, not the test that called it.
        ASSERT_TRUE(chart.save(path));
        Load(path);
        // The x markers stand at columns 100 and 1100 and the y markers at rows 800 and 100. The
        // last text holds a character outside ASCII, so the comparison of the field texts also
        // covers its way through the file.
        Calibrate({{100, 0}, {1100, 0}, {0, 800}, {0, 100}, "0", "10", "-1", "7 m/s²"});
        form().DataSet->setChecked(true);
        // Clicks (150, 500), (240, 530), (330, 560) and (420, 590). With the heading row the first
        // table then has 5 rows, the count the first test checks after reopening.
        for (int i = 0; i < 4; ++i) {
            ClickView(150 + 90 * i, 500 + 30 * i);
        }
        Key(form().LoadButton, Qt::Key_N, Qt::ControlModifier);
        ClickView(300, 300);
        ClickView(400, 250);
        // No clicks follow this new series, so the work holds an empty one and the file has to
        // bring back a series without points.
        Key(form().LoadButton, Qt::Key_N, Qt::ControlModifier);
        // The answer is set up before the double click, because the dialog is modal and the click
        // does not return until it is closed.
        AnswerNextModal(ExpectedModal::Dialog("QInputDialog"), [](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>();
            name->setText("üres");
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseDClick(&window->SeriesTabs(), Qt::LeftButton, Qt::NoModifier,
                           window->SeriesTabs().tabRect(2).center());
        // The first test expects series 0 to be current in the reopened work, so from the last tab
        // this key has to come round to the first.
        Key(form().LoadButton, Qt::Key_PageDown, Qt::ControlModifier);
        // Degree and order are chosen before the button is clicked, so that the fit is made with
        // them.
        form().PolinomDegree->setCurrentIndex(1);
        form().CoeffOrder->setChecked(false);
        QTest::mouseClick(form().CreateFunctionButton, Qt::LeftButton);
        // Scrolling comes last, since the clicks above are given in view coordinates that start
        // from the unscrolled view. The events are then processed so that the scroll has taken
        // effect before anything is grabbed.
        form().ScrollBox1->SetPosition({250, 120});
        QCoreApplication::processEvents();
    }
    // Uses the window's own exports instead of reading its data. The images are grabbed first,
    // before the loop switches series. The current series is put back afterwards, but the
    // clipboard and the look files are overwritten by each call.
    Seen Look() {
        Seen seen;
        // The part of the picture the view shows, with everything drawn over it.
        seen.view = Grab(form().ScrollBox1->viewport());
        seen.xRuler = Grab(form().xAxis);
        seen.yRuler = Grab(form().yAxis);
        SeriesList& series = window->Series();
        const int current = series.CurrentIndex();
        // Collects message boxes from here to the end of the function, where none may have
        // appeared. An export that complains therefore fails the test even if it wrote a file.
        ModalLog boxes;
        for (int i = 0; i < series.Count(); ++i) {
            series.SetCurrent(i);
            const QString path = folder.filePath(QStringLiteral("look%1.csv").arg(i));
            SaveAs(path);
            seen.csv.push_back(ReadAll(path));
        }
        // Without this the last series would stay current, and the tab state, a later save and the
        // next Look would start from another series than the work had.
        series.SetCurrent(current);
        const QString all = folder.filePath("look-all.csv");
        ChooseFileInNextDialog(all);
        Key(form().LoadButton, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        seen.allCsv = ReadAll(all);
        Key(form().LoadButton, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        seen.sheet = QApplication::clipboard()->mimeData()->data("Biff");
        for (int i = 0; i < window->SeriesTabs().count(); ++i) {
            seen.tabs << window->SeriesTabs().tabText(i);
        }
        // Joins the field texts and choices into one string, so that a failed comparison prints
        // all of them side by side.
        seen.texts = QStringList({form().xmin->text(), form().xmax->text(), form().ymin->text(),
                                  form().ymax->text(), form().Memo1->toPlainText(),
                                  QString::number(form().PolinomDegree->currentIndex()),
                                  form().CoeffOrder->isChecked() ? "desc" : "asc",
                                  form().DataSet->isChecked() ? "data" : "scale",
                                  form().Shape1->BrushColor().name()})
                         .join('|');
        EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join('\n').toStdString();
        return seen;
    }
    // Looks at the present window with the same steps as before. The look files get the same
    // names, which does not disturb the comparison because `before` already holds their contents.
    // The expectations are not fatal, so one run reports each part that differs.
    void ExpectSameAs(const Seen& before) {
        const Seen after = Look();
        EXPECT_EQ(after.view, before.view);
        EXPECT_EQ(after.xRuler, before.xRuler);
        EXPECT_EQ(after.yRuler, before.yRuler);
        EXPECT_EQ(after.csv, before.csv);
        EXPECT_EQ(after.allCsv, before.allCsv);
        EXPECT_EQ(after.sheet, before.sheet);
        EXPECT_EQ(after.tabs, before.tabs);
        EXPECT_EQ(after.texts.toStdString(), before.texts.toStdString());
    }
    // Meant for a work that has no name yet, when Ctrl+S asks for one. Once the work is named,
    // Ctrl+S asks nothing and the queued file choice would be left for a later dialog.
    void SaveWork(const QString& path) {
        ChooseFileInNextDialog(path);
        Key(form().LoadButton, Qt::Key_S, Qt::ControlModifier);
    }
    void OpenWork(const QString& path) {
        ChooseFileInNextDialog(path);
        QTest::mouseClick(form().LoadButton, Qt::LeftButton);
    }
    // A fresh main window in place of the one the work was made in.
    void NewWindow() {
        // The table is emptied while the window still exists, and the old window is destroyed
        // before SetUp makes the next. The files in the folder stay, as the tests open them from
        // the new window.
        driver::EmptyTable(*window);
        window.reset();
        WindowTest::SetUp();
    }
};

TEST_F(WorkFileTest, AReopenedWorkShowsTheSameWindowAndGivesTheSameExports) {
    MakeWork();
    const Seen before = Look();
    const QString path = folder.filePath("munka.zelmora");
    SaveWork(path);
    ASSERT_TRUE(QFile::exists(path));
    // Saved: closing does not ask.
    {
        ModalLog boxes;
        // Closing hides the window but leaves the object alive, which NewWindow relies on when it
        // empties the table.
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }

    NewWindow();
    OpenWork(path);
    EXPECT_EQ(window->Series().Count(), 3);
    EXPECT_EQ(window->Series().CurrentIndex(), 0);
    EXPECT_EQ(form().ScrollBox1->Position(), QPoint(250, 120));
    EXPECT_EQ(window->CalibrationRecord().xMaxPixel, 1100);
    // Points that came from the file count as saved, although they were never exported from this
    // window.
    EXPECT_FALSE(window->Series().HasUnsavedPoints());
    // The undo history starts with the opened work.
    Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier);
    // The heading and the four points: Ctrl+Z must not take away a point that was placed before
    // the work was saved.
    EXPECT_EQ(window->Series().At(0).RowCount(), 5);
    ExpectSameAs(before);

    // Saved again from the opened work (the picture taken from the work file), the same again.
    const QString again = folder.filePath("again.zelmora");
    // F12 asks for a name although the opened work already has one, so the first file stays as it
    // was.
    ChooseFileInNextDialog(again);
    Key(form().LoadButton, Qt::Key_F12);
    NewWindow();
    OpenWork(again);
    ExpectSameAs(before);
}

TEST_F(WorkFileTest, ThePictureIsKeptAsItCameOrAsItsPixelsWhenItsFileChanged) {
    MakeWork();
    const QString chart = folder.filePath("chart.png");
    const QByteArray original = ReadAll(chart);
    const QString first = folder.filePath("first.zelmora");
    SaveWork(first);
    // Takes the picture entry out of a saved work. A missing entry gives an empty array, which
    // fails both the byte comparison and the decoding below.
    auto keptPicture = [](const QString& work) {
        const std::string bytes = ReadAll(work).toStdString();
        const zelmora::ZipArchive archive(bytes);
        const std::optional<std::string> png = archive.Read("picture.png", 1 << 26);
        return png ? QByteArray::fromStdString(*png) : QByteArray();
    };
    EXPECT_EQ(keptPicture(first), original);

    // The file changes after the load: the work keeps the pixels shown, not the new file.
    QImage other(20, 20, QImage::Format_RGB888);
    other.fill(Qt::green);
    ASSERT_TRUE(other.save(chart));
    const QString second = folder.filePath("second.zelmora");
    // Ctrl+S saves under the name the work has, without asking.
    Key(form().LoadButton, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(ReadAll(first), QByteArray());
    ChooseFileInNextDialog(second);
    Key(form().LoadButton, Qt::Key_F12);
    // Here pixels are compared, not bytes, because a newly encoded PNG may differ from the
    // original file. Both images are brought to one format first, since images of different
    // formats can compare unequal with the same pixels.
    QImage kept;
    ASSERT_TRUE(kept.loadFromData(keptPicture(second), "PNG"));
    QImage shown;
    ASSERT_TRUE(shown.loadFromData(original, "PNG"));
    EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB888),
              shown.convertToFormat(QImage::Format_RGB888));
}

TEST_F(WorkFileTest, OpeningAsksAboutUnsavedPointsAndABadFileChangesNothing) {
    MakeWork();
    const QString path = folder.filePath("munka.zelmora");
    SaveWork(path);
    // One more point after the save makes the work unsaved again, so the next opening has
    // something to ask about.
    ClickView(700, 400);
    const int rows = window->Series().Current().RowCount();

    // Unsaved points: "Nem" keeps the work.
    ChooseFileInNextDialog(path);
    // Both answers are queued before the click: first the file dialog gets its path, then the
    // question gets its button.
    PressButtonOfNextModal(ExpectedModal::MessageBox("A táblázatban mentetlen pontok vannak. "
                                                     "Biztosan megnyitja"),
                           "Nem");
    QTest::mouseClick(form().LoadButton, Qt::LeftButton);
    EXPECT_TRUE(window->Series().HasUnsavedPoints());
    EXPECT_EQ(window->Series().Current().RowCount(), rows);
    // Taken after the extra click, so the final comparison also shows that the point missing from
    // the saved file is still there.
    const Seen before = Look();

    const QByteArray sound = ReadAll(path);
    const std::string soundBytes = sound.toStdString();
    // Each case fails at another place. The notes are no archive at all; the cut file keeps its
    // first third and loses the zip directory, which stands at the end; the empty file has a
    // reason of its own; the last is a readable archive with a real manifest, and fails at the
    // picture.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } files[] = {
        {"notes.zelmora", "not a work file\n", "ez nem munkafájl, vagy sérült (libzip: "},
        {"cut.zelmora", sound.left(sound.size() / 3), "ez nem munkafájl, vagy sérült (libzip: "},
        {"empty.zelmora", "", "a fájl üres"},
        {"text-picture.zelmora",
         QByteArray::fromStdString(zelmora::ZipArchive::Write(
             {{"manifest.json", *zelmora::ZipArchive(soundBytes).Read("manifest.json", 1 << 26),
               true},
              {"picture.png", "no picture here", false}})),
         "képe nem tölthető be"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString bad = folder.filePath(file.name);
        WriteAll(bad, file.bytes);
        // A new log for each file, so the count below covers one opening: a single box with the
        // error, and no question besides it.
        ModalLog boxes;
        OpenWork(bad);
        // Fatal, because first() may not be called on an empty list.
        ASSERT_EQ(boxes.Texts().size(), 1);
        const QString text = boxes.Texts().first();
        EXPECT_TRUE(text.startsWith(QStringLiteral("A(z) „%1” munkafájl").arg(bad)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(file.reason))) << text.toStdString();
    }
    // Compared once after all four files, so a change made by any one of them would show here.
    ExpectSameAs(before);
}

TEST_F(WorkFileTest, AWorkFileNamedAtStartOpensAsTheDialogOpensIt) {
    MakeWork();
    const Seen before = Look();
    const QString path = folder.filePath("munka.zelmora");
    SaveWork(path);
    driver::EmptyTable(*window);
    // The arguments are laid out as on a command line, the program name first. The new window is
    // built before the assignment destroys the old one, unlike in NewWindow.
    window = app::OpenMainWindow({"zelmora", path});
    // The grabs in Look need a window that is really on the screen, so the test waits for it and
    // stops if it does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ExpectSameAs(before);
}

} // namespace
