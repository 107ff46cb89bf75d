#include "support/ModalAnswer.h"
#include "support/ModalLog.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Sets or clears the immutable flag of a folder: nothing can then be created, renamed or
// removed in it, not even by root (for whom permission bits do not count). False where the file
// system or the process's rights do not allow the flag.
bool SetImmutable(const QString& folder, bool on) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Files larger than limit bytes cannot be written while it lives: a write beyond fails as on a
// full disk (EFBIG, with the signal that would end the process ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit old{};
    void (*previousHandler)(int) = nullptr;
};

class CsvExportTest : public WindowTest {
protected:
    // Saves where the file cannot be written: exactly one error box names the file and gives
    // the system's reason, the text of error (any reason when error is 0).
    void ExpectNotWritable(const QString& path, int error) {
        ModalLog boxes;
        SaveAs(path);
        ASSERT_EQ(boxes.Texts().size(), 1);
        const QString prefix =
            QString::fromUtf8("A(z) %1 fájl nem írható: ")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        const QString& text = boxes.Texts().first();
        EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
        if (error != 0) {
            EXPECT_EQ(text.mid(prefix.size()), QString::fromLocal8Bit(std::strerror(error)));
        } else {
            EXPECT_GT(text.size(), prefix.size()) << "no reason given";
        }
    }
    // Only these names are in the test folder: no temporary file is left behind.
    void ExpectFolderHolds(const QStringList& names) {
        EXPECT_EQ(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            names);
    }
};

TEST_F(CsvExportTest, TheTableIsWrittenAsItStands) {
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    struct Case {
        const char* name;
        TableRows rows;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"fresh table", {{"", ""}}, "x;y\r\n;\r\n"},
        {"two rows", {{"2,5", "10"}, {"3", "4,75"}}, "x;y\r\n2,5;10\r\n3;4,75\r\n"},
        {"empty x", {{"", "7"}}, "x;y\r\n;7\r\n"},
        {"semicolon and spaces kept", {{"1;2", " a "}}, "x;y\r\n1;2; a \r\n"},
        {"Hungarian code page", {{QString::fromUtf8("hő"), "1"}}, "x;y\r\nh\xF5;1\r\n"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        SetRows(cases[i].rows);
        const QString path = folder.filePath(QString("table%1.csv").arg(i));
        ModalLog boxes;
        SaveAs(path);
        EXPECT_EQ(ReadAll(path), cases[i].bytes);
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
    EXPECT_EQ(cases[0].bytes.size(), 8);
    QLocale::setDefault(QLocale::c());
}

TEST_F(CsvExportTest, AnExistingFileIsReplacedWithoutAQuestion) {
    const QString path = folder.filePath("points.csv");
    WriteAll(path, "an earlier and much longer content\r\n");
    SetRows({{"1", "2"}});
    ModalLog boxes;
    SaveAs(path);
    EXPECT_EQ(ReadAll(path), "x;y\r\n1;2\r\n");
    EXPECT_TRUE(boxes.Texts().isEmpty());
    ExpectFolderHolds({"points.csv"});
    // The points are saved now: closing does not ask about them.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(CsvExportTest, ANameWithoutExtensionGetsCsv) {
    SaveAs(folder.filePath("points"));
    ExpectFolderHolds({"points.csv"});
    EXPECT_EQ(ReadAll(folder.filePath("points.csv")), "x;y\r\n;\r\n");
}

TEST_F(CsvExportTest, EveryRowBecomesOneLineInOrder) {
    TableRows rows;
    QByteArray expected = "x;y\r\n";
    for (int i = 1; i <= 500; ++i) {
        rows.emplace_back(QString::number(i), QString::number(2 * i));
        expected += QByteArray::number(i) + ';' + QByteArray::number(2 * i) + "\r\n";
    }
    SetRows(rows);
    const QString path = folder.filePath("many.csv");
    SaveAs(path);
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes.count("\r\n"), 501);
    EXPECT_EQ(bytes, expected);
}

TEST_F(CsvExportTest, AFileThatCannotBeCreatedShowsTheErrorAndWritesNothing) {
    SetRows({{"1", "2"}});
    WriteAll(folder.filePath("plain.txt"), "plain");
    struct Case {
        const char* name;
        QString path;
        int error;
    };
    const std::vector<Case> cases = {
        {"missing folder", folder.filePath("missing/points.csv"), ENOENT},
        {"folder that is a regular file", folder.filePath("plain.txt/points.csv"), ENOTDIR},
        // sysfs takes no new files, not even from root (EACCES, or EROFS where mounted read-only).
        {"folder without the right to write", "/sys/zelmora-points.csv", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNotWritable(c.path, c.error);
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    ExpectFolderHolds({"plain.txt"});
    EXPECT_EQ(ReadAll(folder.filePath("plain.txt")), "plain");
}

TEST_F(CsvExportTest, AReadOnlyFolderTakesNoNewFileButItsWritableFileIsRewritten) {
    const QString sub = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString existing = sub + "/points.csv";
    WriteAll(existing, "earlier");
    if (!SetImmutable(sub, true)) {
        GTEST_SKIP() << "the file system does not take the immutable flag here";
    }
    SetRows({{"1", "2"}});
    ExpectNotWritable(sub + "/new.csv", EPERM);
    // No temporary file can be made beside it, so the existing file is emptied and written.
    ModalLog boxes;
    SaveAs(existing);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(SetImmutable(sub, false));
    EXPECT_EQ(ReadAll(existing), "x;y\r\n1;2\r\n");
    EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList("points.csv"));
}

TEST_F(CsvExportTest, AFailedWriteShowsTheErrorAndKeepsTheEarlierFile) {
    SetRows({{"1", "2"}});
    // A full device behind a name the dialog accepts: written in place, never replaced.
    const QString full = folder.filePath("full.csv");
    ASSERT_TRUE(QFile::link("/dev/full", full));
    ExpectNotWritable(full, ENOSPC);
    EXPECT_TRUE(QFileInfo(full).isSymLink());
    EXPECT_FALSE(QFileInfo("/dev/full").isFile()) << "the device must stay a device";

    // A regular file that cannot grow any more: the earlier content survives.
    const QString path = folder.filePath("points.csv");
    WriteAll(path, "earlier");
    {
        FileSizeLimit limit(4);
        ExpectNotWritable(path, EFBIG);
    }
    EXPECT_EQ(ReadAll(path), "earlier");
    ExpectFolderHolds({"full.csv", "points.csv"});
}

TEST_F(CsvExportTest, CancellingTheDialogWritesNothing) {
    RejectNextModal(ExpectedModal::FileDialog());
    ModalLog boxes;
    QTest::mouseClick(form().SaveButton, Qt::LeftButton);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    ExpectFolderHolds({});
}

} // namespace
