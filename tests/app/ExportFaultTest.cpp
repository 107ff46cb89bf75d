#include "platform/InPlaceFile.h"
#include "support/ClipboardTargets.h"
#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/ScopedApplicationSetUp.h"
#include "support/ScopedClipboardFaults.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

    // Rows 1 to count hold (r, 12,5).
    void SetLongTable(int count) {
        form().DataGrid->SetRowCount(count + 1);
        for (int r = 1; r <= count; ++r) {
            form().DataGrid->SetCells(0, r, QString::number(r));
            form().DataGrid->SetCells(1, r, QStringLiteral("12,5"));
        }
    }

    // The points are still marked unsaved: closing asks, and "Nem" keeps the window open.
    void ExpectClosingStillAsks() {
        PressButtonOfNextModal(ExpectedModal::MessageBox("A táblázatban mentetlen"), "Nem");
        EXPECT_FALSE(window->close());
        EXPECT_EQ(LastModalText(), "A táblázatban mentetlen pontok vannak. Biztosan kilép?");
        EXPECT_TRUE(window->isVisible());
    }
};

const TableRows kRows{{"1", "2,5"}, {"3", "4"}, {"5", "6,75"}};
const QByteArray kCsv = "x;y\r\n1;2,5\r\n3;4\r\n5;6,75\r\n";

// Each fault ends with one error box; afterwards the table, the unsaved mark and a file saved
// earlier are as they were, and the next save and copy work normally.
TEST_F(ExportFaultTest, AFailedSaveOrCopyKeepsTheTableAndTheProgramWorking) {
    SetRows(kRows);
    const QString earlier = folder.filePath("earlier.csv");
    SaveAs(earlier);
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
        {"missing folder", [&] { SaveAs(folder.filePath("missing/points.csv")); }},
        {"folder without the right to write", [&] { SaveAs("/sys/zelmora-points.csv"); }},
        {"full disk", [&] { SaveAs(full); }},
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
    SaveAs(again);
    EXPECT_EQ(ReadAll(again), kCsv);
    ModalLog boxes;
    QTest::mouseClick(form().ClipboardButton, Qt::LeftButton);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), CopyMimeTypes());
    // Saved, then copied: closing no longer asks.
    EXPECT_TRUE(window->close());
}

// A program started under a small file-size limit (ulimit -f 4) gets an error box for a CSV larger
// than the limit; the signal such a write raises must not end it and take the points with it.
TEST_F(ExportFaultTest, AWritePastTheFileSizeLimitFailsTheSave) {
    const ScopedApplicationSetUp setUp;
    constexpr int kManyRows = 1600;
    SetLongTable(kManyRows);
    const QString path = folder.filePath("points.csv");
    struct FileSizeLimit {
        rlimit previous{};
        explicit FileSizeLimit(rlim_t bytes) {
            ::getrlimit(RLIMIT_FSIZE, &previous);
            const rlimit small{bytes, previous.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous); }
    };
    {
        const FileSizeLimit limit(4096);
        ModalLog boxes;
        SaveAs(path);
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().first().startsWith(
            QStringLiteral("A(z) %1 fájl nem írható: ").arg(QDir::toNativeSeparators(path))))
            << boxes.Texts().first().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(form().DataGrid->RowCount(), kManyRows + 1);
    EXPECT_EQ(Cell(1, kManyRows), "12,5");
    ExpectClosingStillAsks();
}

// Makes a named pipe in the test's folder. While a guard lives, a save that the pipe holds up
// waiting for a reader is released, well after the program would have given up on the pipe, by a
// reader that takes everything, so a fault shows as a failed expectation rather than as a test
// that never ends.
class PipeGuard {
public:
    explicit PipeGuard(const QString& path) : path_(QFile::encodeName(path)) {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        rescuer_ = std::thread([this] {
            const auto rescue = std::chrono::seconds(2 * platform::kWriteStallSeconds);
            if (done_.get_future().wait_for(rescue) == std::future_status::ready) {
                return;
            }
            rescued_ = true;
            const int reader = ::open(path_.constData(), O_RDONLY);
            char buffer[4096];
            while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
            }
            ::close(reader);
        });
    }
    ~PipeGuard() {
        done_.set_value();
        rescuer_.join();
    }
    bool Made() const { return made_; }
    // True when a save had to be released.
    bool Rescued() const { return rescued_; }

private:
    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> rescued_{false};
    std::promise<void> done_;
    std::thread rescuer_;
};

// Everything the pipe holds until the writer has closed it.
QByteArray Drain(int reader) {
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, got);
    }
}

TEST_F(ExportFaultTest, ASaveOntoANamedPipeNeverWaitsForAReader) {
    SetRows(kRows);
    const QString pipe = folder.filePath("points.csv");
    PipeGuard guard(pipe);
    ASSERT_TRUE(guard.Made());

    // Nobody reads: one error box naming the pipe, at once; the points stay unsaved.
    {
        ModalLog boxes;
        SaveAs(pipe);
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_EQ(boxes.Texts().first(),
                  QStringLiteral("A(z) %1 fájl nem írható: a csövet egy program sem nyitotta meg "
                                 "olvasásra")
                      .arg(QDir::toNativeSeparators(pipe)));
    }
    EXPECT_FALSE(guard.Rescued());
    ExpectTableKept();
    ExpectClosingStillAsks();

    // A reader gets the whole file.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        ModalLog boxes;
        SaveAs(pipe);
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
    EXPECT_EQ(Drain(reader), kCsv);
    ::close(reader);
    EXPECT_TRUE(window->close());
}

// A reader that goes away in the middle of a save (here after the first bytes of a table larger
// than the pipe holds) makes the save fail with an error box; the program and its table live on.
// The program ignores SIGPIPE from its start (SetUpApplication); the test does so while it runs.
TEST_F(ExportFaultTest, APipeReaderThatGoesAwayFailsTheSave) {
    struct IgnoredBrokenPipe {
        struct sigaction previous {};
        IgnoredBrokenPipe() {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGPIPE, &ignore, &previous);
        }
        ~IgnoredBrokenPipe() { ::sigaction(SIGPIPE, &previous, nullptr); }
    } ignored;
    constexpr int kLongTable = 20000;
    SetLongTable(kLongTable);
    const QString pipe = folder.filePath("points.csv");
    PipeGuard guard(pipe);
    ASSERT_TRUE(guard.Made());
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread quitter([reader] {
        pollfd ready{reader, POLLIN, 0};
        char first[100];
        if (::poll(&ready, 1, 10000) == 1) {
            [[maybe_unused]] const ssize_t got = ::read(reader, first, sizeof first);
        }
        ::close(reader);
    });
    ModalLog boxes;
    SaveAs(pipe);
    quitter.join();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts().first().startsWith(
        QStringLiteral("A(z) %1 fájl nem írható: ").arg(QDir::toNativeSeparators(pipe))))
        << boxes.Texts().first().toStdString();
    EXPECT_EQ(form().DataGrid->RowCount(), kLongTable + 1);
    EXPECT_EQ(Cell(0, kLongTable), QString::number(kLongTable));
}

// A reader that keeps the pipe open and takes nothing (a program that sleeps) never holds the
// window: while the pipe is full the window goes on handling its events, and after a few seconds
// without progress the save gives up with an error box; the table stays, still unsaved.
TEST_F(ExportFaultTest, ASaveOntoAPipeWhoseReaderTakesNothingGivesUp) {
    constexpr int kLongTable = 20000; // 200 KB, more than a pipe holds
    SetLongTable(kLongTable);
    const QString pipe = folder.filePath("points.csv");
    PipeGuard guard(pipe);
    ASSERT_TRUE(guard.Made());
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ModalLog boxes;
    // Once the pipe is full, a call queued to the window: it runs only if the window's events are
    // handled while the save waits.
    std::atomic<bool> handledDuringSave{false};
    std::thread sleeper([&] {
        const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
        int held = 0;
        for (int tries = 0; tries < 1000 && held < capacity; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::ioctl(reader, FIONREAD, &held);
        }
        QMetaObject::invokeMethod(
            window.get(), [&] { handledDuringSave = boxes.Texts().isEmpty(); },
            Qt::QueuedConnection);
    });
    SaveAs(pipe);
    sleeper.join();
    ::close(reader);
    EXPECT_FALSE(guard.Rescued());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts().first(),
              QStringLiteral("A(z) %1 fájl nem írható: az olvasója 5 másodpercig nem vett át "
                             "adatot; a mentés félbeszakadt")
                  .arg(QDir::toNativeSeparators(pipe)));
    EXPECT_TRUE(handledDuringSave);
    EXPECT_EQ(form().DataGrid->RowCount(), kLongTable + 1);
    EXPECT_EQ(Cell(0, kLongTable), QString::number(kLongTable));
    ExpectClosingStillAsks();
}

} // namespace
