#pragma once

#include <QFile>
#include <QString>
#include <string_view>

// Writing in place: an existing device or named pipe, or a file that is rewritten where it
// stands. Neither the open nor the writes wait for the other end of a pipe, so that a pipe no
// program reads, or one whose reader stops taking data, never holds the program for good.
namespace platform {

// Opens file (named, not yet open) for writing in place, unbuffered and without blocking: a pipe
// that no program has open for reading is refused at once. False with the reason, in the
// system's words or for a pipe without a reader in ours, when the file cannot be opened.
bool OpenInPlaceForWriting(QFile& file, QString& reason);

// How long a pipe or device may take no data before a write into it gives up.
constexpr int kWriteStallSeconds = 5;

// Writes all of bytes into a file opened by OpenInPlaceForWriting. While a pipe or device takes
// no more, the program's events go on, all but the user's input (the window paints and answers
// clipboard requests), until it takes more; one that takes nothing for kWriteStallSeconds ends
// the write. A reader that goes away fails it with "broken pipe" (the program ignores SIGPIPE
// from its start, so that such a write fails instead of ending the program). False with the
// reason when not every byte was written.
bool WriteWithoutBlocking(QFile& file, std::string_view bytes, QString& reason);

} // namespace platform
