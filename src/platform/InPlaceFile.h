#pragma once

#include <QFile>
#include <QString>

// Opens file (named, not yet open) for writing in place: an existing device or named pipe, or a
// file that is rewritten where it stands. The open does not wait for the other end of a pipe, so
// a pipe that no program reads is refused at once instead of holding the program for good; the
// writes then wait for a slow reader as usual, unbuffered, and fail with "broken pipe" when the
// reader goes away (the program ignores SIGPIPE from its start, so that such a write fails instead
// of ending the program). False with the reason, in the system's words or for a pipe without a
// reader in ours, when the file cannot be opened.
namespace platform {

bool OpenInPlaceForWriting(QFile& file, QString& reason);

} // namespace platform
