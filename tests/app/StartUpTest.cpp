/*
 * Opens the main window through app::OpenMainWindow with argument lists as a command line would
 * give them, and checks what the user then meets. That covers the icon on the windows and boxes,
 * the picture named as an argument, and the error box for one that cannot be read. Answers to
 * modal boxes are prepared before the call that opens them. The last test opens no window: it
 * compares the installed desktop entry and type declaration with the patterns the picture loader
 * accepts.
 */
#include "StartUp.h"
#include "Diagram.h"

#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/ScopedApplicationSetUp.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "About.h"
#include "AxleSelect.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QTest>
#include <QWindow>
#include <csignal>

namespace {

// The platform window shows the program's icon in every size drawn for it, from a title bar's to a
// task switcher's, pixel for pixel as its PNG file (the one installed for the desktop) has it.
void ExpectProgramIcon(QWidget* window) {
    // windowHandle() is null until the widget has a native window, so callers must show the window
    // first.
    ASSERT_NE(window->windowHandle(), nullptr);
    const QIcon icon = window->windowHandle()->icon();
    const struct {
        int size;
        const char* file;
    } drawings[] = {{16, "zelmora-16.png"}, {32, "zelmora-32.png"},   {48, "zelmora-48.png"},
                    {64, "zelmora-64.png"}, {128, "zelmora-128.png"}, {256, "zelmora.png"}};
    // The loop below finds a missing or wrong drawing; the count also rules out sizes beyond the
    // six.
    EXPECT_EQ(icon.availableSizes().size(), std::ssize(drawings));
    for (const auto& drawing : drawings) {
        SCOPED_TRACE(drawing.file);
        const QImage drawn(QStringLiteral(ZELMORA_RESOURCES "/") + QLatin1String(drawing.file));
        // A file that cannot be read gives a null image of size 0 x 0, so this stops before the
        // pixels are compared.
        ASSERT_EQ(drawn.size(), QSize(drawing.size, drawing.size));
        // Compared premultiplied, the form the icon keeps its pixels in.
        const QImage shown = icon.pixmap(drawn.size()).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST(StartUp, EveryWindowShowsTheProgramIcon) {
    const ScopedApplicationSetUp setUp;
    EXPECT_EQ(QGuiApplication::desktopFileName(), "zelmora");
    struct sigaction brokenPipe {};
    // With a null new action, sigaction only reads the present handling. With SIGPIPE ignored,
    // writing to a pipe whose reader has gone fails with an error instead of ending the program.
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &brokenPipe), 0);
    EXPECT_EQ(brokenPipe.sa_handler, SIG_IGN);
    const std::unique_ptr<TDiagramForm> window = app::OpenMainWindow({"zelmora"});
    ExpectProgramIcon(window.get());

    TAboutBox about(window.get());
    about.show();
    ExpectProgramIcon(&about);
    TAxleForm scale(window.get());
    scale.show();
    ExpectProgramIcon(&scale);
    // MessageBox returns only after the box is closed, so the icon is checked from inside the
    // answer, and Return then closes the box.
    AnswerNextModal(ExpectedModal::MessageBox("?"), [](QWidget* box) {
        ExpectProgramIcon(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    TApplication::MessageBox(window.get(), "?", "Zelmora", TApplication::MB_OK);
}

class CommandLineTest : public ::testing::Test {
protected:
    QString Chart(const QString& name) { return SaveChart(folder, name); }
    // The folder and file the next open dialog starts with.
    QString NextDialogStart(TDiagramForm& window) {
        // The answer fills this in while the click is being handled, so it must stay alive until
        // the click returns.
        QString start;
        AnswerNextModal(ExpectedModal::FileDialog(), [&start](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // value(0) gives an empty string when no file is selected, so the result then ends in
            // the space.
            start = dialog->directory().absolutePath() + " " + dialog->selectedFiles().value(0);
            // Rejecting leaves the window's picture as it was, so asking does not disturb the
            // test.
            dialog->reject();
        });
        QTest::mouseClick(window.Form().LoadButton, Qt::LeftButton);
        return start;
    }

    // Each test gets a new fixture and so a new folder, which is deleted with its files at the
    // end.
    QTemporaryDir folder;
};

TEST_F(CommandLineTest, TheFirstPictureNamedIsLoadedAsTheOpenDialogLoadsIt) {
    const QString chart = Chart("chart.bmp");
    Chart("other.bmp");
    // A relative name is taken from the folder the program starts in.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    std::unique_ptr<TDiagramForm> window;
    {
        ModalLog boxes;
        window = app::OpenMainWindow({"zelmora", "chart.bmp", "other.bmp"});
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
    // The current folder belongs to the whole process. Without going back, later tests would run
    // in a temporary folder that has been deleted.
    QDir::setCurrent(started);
    ASSERT_TRUE(window->isVisible());
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_EQ(window->Picture()->Width(), 400);
    EXPECT_EQ(window->Form().ScrollBox1->widget()->grab().toImage().pixelColor(0, 0),
              QColor(10, 20, 30));
    // The argument was relative, but the dialog must hold the full path, which stays right after
    // the current folder changes.
    EXPECT_EQ(window->OpenDialog().FileName(), chart);
    EXPECT_EQ(NextDialogStart(*window), folder.path() + " " + chart);
}

TEST_F(CommandLineTest, NoPictureNamedOpensTheWindowAsBefore) {
    ModalLog boxes;
    const std::unique_ptr<TDiagramForm> window = app::OpenMainWindow({"zelmora"});
    EXPECT_TRUE(window->isVisible());
    // No picture object exists before the first load.
    EXPECT_EQ(window->Picture(), nullptr);
    EXPECT_TRUE(window->OpenDialog().FileName().isEmpty());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(CommandLineTest, APictureThatCannotBeLoadedShowsTheLoadErrorAndTheWindowWorksOn) {
    const QString notes = folder.filePath("notes.jpg");
    // The name promises a JPEG but the content is plain text, so the load fails on what is in the
    // file.
    WriteAll(notes, "these are notes, not a picture\n");
    std::unique_ptr<TDiagramForm> window;
    {
        ModalLog boxes;
        window = app::OpenMainWindow({"zelmora", notes});
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().first().contains(QDir::toNativeSeparators(notes)))
            << boxes.Texts().first().toStdString();
    }
    // The same box as the load button's for the same file.
    {
        // A new log counts the second attempt's box alone.
        ModalLog boxes;
        driver::LoadPicture(*window, notes);
        ASSERT_EQ(boxes.Texts().size(), 1);
    }
    EXPECT_TRUE(window->isVisible());
    // After a failed load there is a picture object, but an empty one, unlike the null of a window
    // that was given no file.
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_TRUE(window->Picture()->Empty());

    const QString chart = Chart("chart.bmp");
    driver::LoadPicture(*window, chart);
    EXPECT_EQ(window->Picture()->Width(), 400);
}

// File managers offer the program for the types its desktop entry lists: each must be a type
// the loader reads, and the two the program is made for must be there.
TEST(DesktopEntry, OffersToOpenExactlyLoadableTypesAndWorkFiles) {
    QFile file(QStringLiteral(ZELMORA_DATA "/zelmora.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> entry;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Splits at the first "=", so "Exec=zelmora %f" gives the key "Exec" and the value
        // "zelmora %f". Lines without one, such as group headings, are passed over.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) {
            entry[line.left(equals)] = line.mid(equals + 1);
        }
    }
    EXPECT_EQ(entry["Exec"], "zelmora %f");
    // The list may end in a semicolon, which would otherwise add an empty type.
    const QStringList types = entry["MimeType"].split(';', Qt::SkipEmptyParts);
    EXPECT_TRUE(types.contains("image/bmp"));
    EXPECT_TRUE(types.contains("image/jpeg"));
    // The work file's type is the program's own, which its package of types declares.
    EXPECT_TRUE(types.contains("application/x-zelmora-work"));
    QFile workType(QStringLiteral(ZELMORA_DATA "/zelmora-work.xml"));
    ASSERT_TRUE(workType.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString declared = QString::fromUtf8(workType.readAll());
    EXPECT_TRUE(declared.contains("<mime-type type=\"application/x-zelmora-work\">"));
    EXPECT_TRUE(declared.contains("<glob pattern=\"*.zelmora\"/>"));
    const QStringList loadable = TPicture::LoadablePatterns();
    const QMimeDatabase mime;
    for (const QString& type : types) {
        SCOPED_TRACE(type.toStdString());
        // The program's own type was checked above against its declaration; the rest of the loop
        // is about picture types.
        if (type == "application/x-zelmora-work") {
            continue;
        }
        const QMimeType known = mime.mimeTypeForName(type);
        ASSERT_TRUE(known.isValid());
        bool read = false;
        // One suffix the loader knows is enough. For image/jpeg, "jpg" is looked up as "*.jpg";
        // the message lists the suffixes tried when none fits.
        for (const QString& suffix : known.suffixes()) {
            read = read || loadable.contains("*." + suffix.toLower());
        }
        EXPECT_TRUE(read) << known.suffixes().join(' ').toStdString();
    }
}

} // namespace
