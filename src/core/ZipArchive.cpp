/*
 * Builds ZIP archives in memory and reads their entries back through libzip. Write adds the
 * entries to an archive laid over a growable buffer, closes it, which produces the bytes, and then
 * reads the buffer back. A ZipArchive object keeps an archive open read-only over the caller's
 * bytes until it is destroyed, and Read copies single entries out of it. Much of the care goes to
 * ownership: libzip takes over a source only when the call it is passed to succeeds.
 */
#include "core/ZipArchive.h"

#include "core/Exception.h"

#include <zip.h>

namespace zelmora {

namespace {

[[noreturn]] void Fail(const std::string& reason) {
    throw Exception(reason);
}

// libzip's own description of what went wrong, after ours.
[[noreturn]] void Fail(const std::string& reason, zip_error_t* error) {
    // Copied before zip_error_fini, which may free the text that libzip returned.
    const std::string detail = zip_error_strerror(error);
    zip_error_fini(error);
    Fail(reason + " (libzip: " + detail + ")");
}

} // namespace

// Defined here so that the header needs no libzip type. The destructor has to follow it, since
// unique_ptr must see the complete type to delete it.
struct ZipArchive::Handle {
    zip_t* archive = nullptr;
};

std::string ZipArchive::Write(const std::vector<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) {
        Fail("nincs elég memória a munkafájlhoz", &error);
    }
    // The archive writes into target; target stays ours after the archive is closed.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(target);
        Fail("a munkafájl nem állítható össze", &error);
    }
    for (const Entry& entry : entries) {
        // The final 0 leaves the bytes with the caller, uncopied. libzip reads them only in
        // zip_close, so `entries` must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            data != nullptr ? zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8)
                            : -1;
        if (index < 0 ||
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0) {
            // Only a source that was not added is still ours to free; once added, it goes with the
            // archive in zip_discard.
            if (data != nullptr && index < 0) {
                zip_source_free(data);
            }
            zip_discard(archive);
            zip_source_free(target);
            Fail("a munkafájl nem állítható össze");
        }
    }
    // The archive is actually written here. On failure it stays open, so it still has to be
    // discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        Fail("a munkafájl nem állítható össze");
    }
    std::string bytes;
    if (zip_source_open(target) == 0) {
        // The size is found by seeking to the end and asking for the position; the read then
        // starts again from the front.
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            if (zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(size)) != size) {
                // A short read leaves the result empty, which the check below reports like a
                // buffer that could not be opened.
                bytes.clear();
            }
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    if (bytes.empty()) {
        Fail("a munkafájl nem állítható össze");
    }
    return bytes;
}

ZipArchive::ZipArchive(std::string_view bytes) : handle_(std::make_unique<Handle>()) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        Fail("nincs elég memória a munkafájlhoz", &error);
    }
    // ZIP_CHECKCONS asks for extra consistency checks on opening. On success the archive owns the
    // source; on failure the source is freed here, as the destructor does not run when a
    // constructor throws.
    handle_->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (handle_->archive == nullptr) {
        zip_source_free(source);
        Fail("ez nem munkafájl, vagy sérült", &error);
    }
}

ZipArchive::~ZipArchive() {
    // zip_discard closes without writing anything back.
    if (handle_->archive != nullptr) {
        zip_discard(handle_->archive);
    }
}

std::optional<std::string> ZipArchive::Read(const std::string& name, std::size_t maxBytes) const {
    zip_t* archive = handle_->archive;
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0) {
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // stat.size means something only when its bit in `valid` is set.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
        Fail("a munkafájl „" + name + "” része olvashatatlan");
    }
    if (stat.size > maxBytes) {
        Fail("a munkafájl „" + name + "” része túl nagy (" + std::to_string(stat.size) +
             " bájt; legfeljebb " + std::to_string(maxBytes) + " lehet)");
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        Fail("a munkafájl „" + name + "” része olvashatatlan");
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    std::size_t done = 0;
    bool intact = true;
    // zip_fread may give less than was asked for, hence the loop. 0 means that the data ended
    // before the declared size, a negative value an error.
    while (done < bytes.size()) {
        const zip_int64_t read = zip_fread(file, bytes.data() + done, bytes.size() - done);
        if (read <= 0) {
            intact = false;
            break;
        }
        done += static_cast<std::size_t>(read);
    }
    // One read more reaches the entry's end, where its checksum is compared: nothing may follow.
    char beyond = 0;
    // 1 would mean data beyond the declared size, -1 a failed check. An empty entry skips the loop
    // but still passes through here.
    if (intact && zip_fread(file, &beyond, 1) != 0) {
        intact = false;
    }
    // Closed before the test, because Fail throws and would leave the entry open.
    zip_fclose(file);
    if (!intact) {
        Fail("a munkafájl „" + name + "” része sérült");
    }
    return bytes;
}

} // namespace zelmora
