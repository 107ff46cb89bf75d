#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The program's own version record: the two leading numbers of the build's project version.
struct TVersionRecord {
    unsigned major = 0;
    unsigned minor = 0;
};

namespace platform {

// Empty when the build embedded no version record.
std::optional<TVersionRecord> ProgramVersion();

// Full path of the running executable file.
QString ExeName();

// Last-modification date of the file at path, in local time; empty when the file cannot be read.
std::optional<QDate> FileDate(const QString& path);

} // namespace platform
