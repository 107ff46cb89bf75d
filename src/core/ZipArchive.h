#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// A ZIP archive held in memory, written whole or read entry by entry, over libzip. Reading
// treats the bytes as hostile: the archive's structure is checked as it opens, an entry is read
// only up to the size the caller allows (its declared size is checked before any memory is
// taken for it), and its checksum must match. Failures throw zelmora::Exception with the reason
// in Hungarian.
class ZipArchive {
public:
    struct Entry {
        std::string name;
        std::string bytes;
        // Kept as they are (a JPEG gains nothing by compression) or deflated.
        bool compress = true;
    };

    // The archive of these entries, in order.
    static std::string Write(const std::vector<Entry>& entries);

    // Opens the archive's bytes, which must outlive the archive.
    explicit ZipArchive(std::string_view bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The entry's bytes; nothing when there is no entry of that name. Throws when its declared
    // size exceeds maxBytes or it cannot be read whole and intact.
    std::optional<std::string> Read(const std::string& name, std::size_t maxBytes) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace zelmora
