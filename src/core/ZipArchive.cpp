#include "core/ZipArchive.h"

#include "core/Exception.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace zelmora {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kEndOfDirectoryBytes = 22;
// The names are UTF-8 (general purpose flag bit 11); version 2.0 reads them.
constexpr std::uint16_t kUtf8Names = 1u << 11;
constexpr std::uint16_t kEncrypted = 1u;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// A deflate stream gives at most 1032 bytes for each of its bytes (a match of 258 bytes in two
// bits): an entry that claims more is damaged, and its claim must not make the reader take that
// much memory.
constexpr std::uint64_t kMostInflatedPerByte = 1032;
// A size or offset of this value stands for one in a ZIP64 record, which work files never need.
constexpr std::uint32_t kZip64 = 0xFFFFFFFF;

[[noreturn]] void Fail(const std::string& reason) {
    throw Exception(reason);
}

void Put16(std::string& bytes, std::uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, std::uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

std::uint32_t Get16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t Get32(std::string_view bytes, std::size_t at) {
    return Get16(bytes, at) | Get16(bytes, at + 2) << 16;
}

std::uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const auto part = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
        crc = crc32(crc, data, part);
        data += part;
        left -= part;
    }
    return static_cast<std::uint32_t>(crc);
}

// A raw deflate stream inflated into exactly `size` bytes; false when it holds other than that.
// Both sizes come from 32-bit fields, so they fit zlib's counts.
bool Inflated(std::string_view stream, std::string& out, std::uint32_t size) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        Fail("nincs elég memória a munkafájlhoz");
    }
    out.assign(size, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = size;
    // The whole stream at once: it must end just as the room for `size` bytes is filled.
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return status == Z_STREAM_END && z.avail_out == 0;
}

} // namespace

struct ZipArchive::Handle {
    struct Entry {
        std::string name;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
    };
    std::string_view bytes;
    // Where the central directory begins: every entry's data lies before it.
    std::size_t directory = 0;
    std::vector<Entry> entries;
};

std::string ZipArchive::Write(const std::vector<Entry>& entries) {
    std::string bytes;
    std::string directory;
    for (const Entry& entry : entries) {
        if (entry.bytes.size() >= kZip64 || bytes.size() >= kZip64 || entry.name.size() > 0xFFFF) {
            Fail("a munkafájl túl nagy");
        }
        const std::uint32_t crc = Crc32(entry.bytes);
        const auto size = static_cast<std::uint32_t>(entry.bytes.size());
        const auto offset = static_cast<std::uint32_t>(bytes.size());
        const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
        // The date 1980-01-01 00:00, DOS's first: a work file's bytes depend on its work alone.
        constexpr std::uint32_t kTime = 0;
        constexpr std::uint32_t kDate = (1 << 5) | 1;
        Put32(bytes, kLocalHeader);
        for (const std::uint32_t field : {std::uint32_t{kVersion}, std::uint32_t{kUtf8Names},
                                          std::uint32_t{kStored}, kTime, kDate}) {
            Put16(bytes, field);
        }
        Put32(bytes, crc);
        Put32(bytes, size);
        Put32(bytes, size);
        Put16(bytes, nameLength);
        Put16(bytes, 0);
        bytes += entry.name;
        bytes += entry.bytes;

        Put32(directory, kCentralHeader);
        for (const std::uint32_t field :
             {std::uint32_t{kVersion}, std::uint32_t{kVersion}, std::uint32_t{kUtf8Names},
              std::uint32_t{kStored}, kTime, kDate}) {
            Put16(directory, field);
        }
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, nameLength);
        for (int i = 0; i < 4; ++i) { // extra field, comment, disk, internal attributes
            Put16(directory, 0);
        }
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += entry.name;
    }
    if (bytes.size() + directory.size() >= kZip64 || entries.size() > 0xFFFF) {
        Fail("a munkafájl túl nagy");
    }
    const auto directoryOffset = static_cast<std::uint32_t>(bytes.size());
    bytes += directory;
    Put32(bytes, kEndOfDirectory);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, static_cast<std::uint32_t>(entries.size()));
    Put16(bytes, static_cast<std::uint32_t>(entries.size()));
    Put32(bytes, static_cast<std::uint32_t>(directory.size()));
    Put32(bytes, directoryOffset);
    Put16(bytes, 0);
    return bytes;
}

ZipArchive::ZipArchive(std::string_view bytes) : handle_(std::make_unique<Handle>()) {
    const char* notAWorkFile = "ez nem munkafájl, vagy sérült";
    handle_->bytes = bytes;
    if (bytes.size() < kEndOfDirectoryBytes) {
        Fail(notAWorkFile);
    }
    // The end record is the last thing in the archive but for a comment of up to 65535 bytes.
    std::size_t end = bytes.size() - kEndOfDirectoryBytes;
    const std::size_t earliest = end > 0xFFFF ? end - 0xFFFF : 0;
    while (Get32(bytes, end) != kEndOfDirectory ||
           end + kEndOfDirectoryBytes + Get16(bytes, end + 20) != bytes.size()) {
        if (end == earliest) {
            Fail(notAWorkFile);
        }
        --end;
    }
    const std::uint32_t count = Get16(bytes, end + 10);
    const std::uint32_t directorySize = Get32(bytes, end + 12);
    const std::uint32_t directoryOffset = Get32(bytes, end + 16);
    if (Get16(bytes, end + 4) != 0 || Get16(bytes, end + 6) != 0 ||
        Get16(bytes, end + 8) != count || directoryOffset == kZip64 ||
        std::size_t{directoryOffset} + directorySize > end) {
        Fail(notAWorkFile);
    }
    handle_->directory = directoryOffset;
    std::size_t at = directoryOffset;
    const std::size_t directoryEnd = std::size_t{directoryOffset} + directorySize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + kCentralHeaderBytes > directoryEnd || Get32(bytes, at) != kCentralHeader) {
            Fail(notAWorkFile);
        }
        Handle::Entry entry;
        const std::uint32_t flags = Get16(bytes, at + 8);
        entry.method = static_cast<std::uint16_t>(Get16(bytes, at + 10));
        entry.crc = Get32(bytes, at + 16);
        entry.compressedSize = Get32(bytes, at + 20);
        entry.size = Get32(bytes, at + 24);
        const std::size_t nameLength = Get16(bytes, at + 28);
        const std::size_t extraLength = Get16(bytes, at + 30);
        const std::size_t commentLength = Get16(bytes, at + 32);
        entry.offset = Get32(bytes, at + 42);
        const std::size_t next =
            at + kCentralHeaderBytes + nameLength + extraLength + commentLength;
        if (next > directoryEnd || (flags & kEncrypted) != 0 || entry.size == kZip64 ||
            entry.compressedSize == kZip64 || entry.offset == kZip64) {
            Fail(notAWorkFile);
        }
        entry.name = std::string(bytes.substr(at + kCentralHeaderBytes, nameLength));
        handle_->entries.push_back(std::move(entry));
        at = next;
    }
}

ZipArchive::~ZipArchive() = default;

std::vector<std::string> ZipArchive::Names() const {
    std::vector<std::string> names;
    for (const Handle::Entry& entry : handle_->entries) {
        names.push_back(entry.name);
    }
    return names;
}

std::optional<std::string> ZipArchive::Read(const std::string& name, std::size_t maxBytes) const {
    const auto found =
        std::find_if(handle_->entries.begin(), handle_->entries.end(),
                     [&name](const Handle::Entry& entry) { return entry.name == name; });
    if (found == handle_->entries.end()) {
        return std::nullopt;
    }
    const Handle::Entry& entry = *found;
    if (entry.size > maxBytes) {
        Fail("a munkafájl „" + name + "” része túl nagy (" + std::to_string(entry.size) +
             " bájt; legfeljebb " + std::to_string(maxBytes) + " lehet)");
    }
    const std::string damaged = "a munkafájl „" + name + "” része sérült";
    const std::string_view bytes = handle_->bytes;
    const std::size_t at = entry.offset;
    if (at + kLocalHeaderBytes > handle_->directory || Get32(bytes, at) != kLocalHeader) {
        Fail(damaged);
    }
    const std::size_t data = at + kLocalHeaderBytes + Get16(bytes, at + 26) + Get16(bytes, at + 28);
    if (data + entry.compressedSize > handle_->directory ||
        bytes.substr(at + kLocalHeaderBytes, Get16(bytes, at + 26)) != entry.name) {
        Fail(damaged);
    }
    const std::string_view stream = bytes.substr(data, entry.compressedSize);
    std::string content;
    if (entry.method == kStored) {
        if (entry.compressedSize != entry.size) {
            Fail(damaged);
        }
        content = std::string(stream);
    } else if (entry.method == kDeflated) {
        if (entry.size > (std::uint64_t{entry.compressedSize} + 1) * kMostInflatedPerByte ||
            !Inflated(stream, content, entry.size)) {
            Fail(damaged);
        }
    } else {
        Fail("a munkafájl „" + name + "” része ismeretlen módon tömörített");
    }
    if (Crc32(content) != entry.crc) {
        Fail(damaged);
    }
    return content;
}

} // namespace zelmora
