#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// A ZIP archive held in memory, written whole (its entries stored as they are, names in UTF-8)
// or read entry by entry (stored or deflated ones, through zlib). Reading treats the bytes as
// hostile: the end record and the central directory are checked against the archive's bounds as
// it opens, an entry is read only up to the size the caller allows (its declared size is checked
// before any memory is taken for it), its local header must agree with the directory, it is
// inflated into exactly its declared size, and its checksum must match. Encrypted entries and
// ZIP64 archives, which a work file never holds, are refused. Failures throw zelmora::Exception
// with the reason in Hungarian.
class ZipArchive {
public:
    struct Entry {
        std::string name;
        std::string bytes;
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
    // The names of the entries, in the archive's order.
    std::vector<std::string> Names() const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace zelmora
