#pragma once

#include <QString>
#include <string>

namespace app {

// The bytes become the file's whole content. They go to a temporary file in the same folder,
// which replaces the file only when it is complete, so a failed write leaves the earlier file
// as it was. In a folder that takes no new file, a file the user may write is rewritten in
// place instead; a device or a pipe is written directly, without waiting for a reader that
// takes no data. A failure throws zelmora::Exception: "A(z) <file> fájl nem írható: <reason>".
void WriteWholeFile(const QString& path, const std::string& bytes);

} // namespace app
