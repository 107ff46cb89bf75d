/*
 * Checks that the program carries a version record and that FileDate gives a file's modification
 * day in local time, or nothing when the file is missing. The date test sets a known modification
 * time in UTC and changes the process time zone around each call.
 */
#include "platform/VersionInfo.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Pins the process time zone for one scope.
class TimeZone {
public:
    // The old value is copied before setenv replaces it, and tzset makes the C library take up the
    // new one.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    // A TZ that was not set before is removed again, since an empty value would not mean the same.
    ~TimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(VersionInfo, ProgramHasVersionRecord) {
    EXPECT_TRUE(platform::ProgramVersion().has_value());
}

// 15:30 UTC on 2 June is 00:30 on 3 June nine hours east, and 04:00 UTC is 23:00 of the day before
// five hours west.
TEST(VersionInfo, FileDateIsLocalDateOfModification) {
    struct Case {
        const char* zone;
        QDateTime utc;
        QDate expected;
    };
    // POSIX zone names need no time zone database; "UTC-9" is nine hours east of Greenwich.
    const Case cases[] = {
        {"UTC0", QDateTime(QDate(2006, 6, 3), QTime(12, 0), Qt::UTC), QDate(2006, 6, 3)},
        {"UTC-9", QDateTime(QDate(2006, 6, 2), QTime(15, 30), Qt::UTC), QDate(2006, 6, 3)},
        {"UTC+5", QDateTime(QDate(2019, 10, 15), QTime(4, 0), Qt::UTC), QDate(2019, 10, 14)},
        {"UTC0", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC), QDate(2024, 2, 29)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("dated");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        SCOPED_TRACE(c.utc.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(file.setFileTime(c.utc, QFileDevice::FileModificationTime));
        const TimeZone zone(c.zone);
        EXPECT_EQ(platform::FileDate(path), std::optional<QDate>(c.expected));
    }
}

TEST(VersionInfo, NoDateForMissingFile) {
    QTemporaryDir dir;
    EXPECT_EQ(platform::FileDate(dir.filePath("missing")), std::nullopt);
}

} // namespace
