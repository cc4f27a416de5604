#include "console/files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "console/files/file_keeping.h"
#include "console/text/printable.h"

namespace console::files {

namespace {

std::string message_for(const std::filesystem::path& path, std::string_view reason) {
    return printable(path.string()) + ": " + std::string(reason);
}

// Where files are kept elsewhere, the kept copy of `path` comes in first, and a path that cannot
// be kept is refused.
void fetch_kept_copy(const std::filesystem::path& path, Keeping keeping = Keeping::kept) {
    if (keeping == Keeping::in_place) return;
    if (const auto refusal = file_keeping::before_open(path.string())) throw FileError(path, *refusal);
}

void keep_written(const std::filesystem::path& path, Keeping keeping = Keeping::kept) {
    if (keeping == Keeping::in_place) return;
    if (const auto refusal = file_keeping::after_written_close(path.string())) throw FileError(path, *refusal);
}

// The permission bits for a file that takes the place of `target`: its own where it is a
// regular file, else nothing (those of a new file).
std::optional<mode_t> mode_for(const std::string& target) {
    struct stat status {};
    // stat follows a symlink, so a link to a regular file gives the linked file's bits. The mask
    // drops the file type: 0100644 & 07777 is 0644.
    if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
    return std::nullopt;
}

}  // namespace

FileError::FileError(const std::filesystem::path& path, int error)
    : FileError(path, std::string_view(reason_text(error))) {}

FileError::FileError(const std::filesystem::path& path, std::string_view reason)
    : std::runtime_error(message_for(path, reason)), path_(path), reason_(reason) {}

namespace {

// Up to `limit` bytes of the file from its start, and whether it ended within them.
struct Start {
    std::string bytes;
    bool whole = false;
};

std::optional<Start> read_start(const std::filesystem::path& path, std::size_t limit, Keeping keeping) {
    fetch_kept_copy(path, keeping);
    ReadOpen opened = open_regular_for_reading(path.string(), false);
    if (opened.error == ENOENT) return std::nullopt;
    if (opened.error != 0) throw FileError(path, opened.error);
    Start start;
    // One byte more than the limit is asked for, to learn whether the file goes on. With limit 10,
    // a file of 10 bytes gives 10 and then 0 at its end, so whole is true; one of 11 bytes passes
    // the limit, is cut back to 10 and whole stays false. A piece is at most 65536 bytes, whatever
    // the limit.
    std::string piece(std::min<std::size_t>(limit + 1, 65536), '\0');
    for (;;) {
        // start.bytes holds at most limit bytes here, so want is at least 1 and a read of 0 can
        // only mean the end of the file.
        const std::size_t want = std::min(piece.size(), limit + 1 - start.bytes.size());
        const ssize_t got = ::read(opened.file.get(), piece.data(), want);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, errno);
        }
        if (got == 0) {
            start.whole = true;
            return start;
        }
        start.bytes.append(piece, 0, static_cast<std::size_t>(got));
        if (start.bytes.size() > limit) {
            start.bytes.resize(limit);
            return start;
        }
    }
}

// Writes `bytes` after the `written` bytes already in `file` and counts them; a failure is the
// error of `target`, the file the writer stands for.
void write_after(const Descriptor& file, std::string_view bytes, off_t& written, const std::filesystem::path& target) {
    if (!file) throw FileError(target, EBADF);
    if (const int error = write_all(file.get(), bytes.data(), bytes.size(), written)) throw FileError(target, error);
    written += static_cast<off_t>(bytes.size());
}

}  // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t limit, Keeping keeping) {
    std::optional<Start> start = read_start(path, limit, keeping);
    if (!start) return std::nullopt;
    if (!start->whole) throw FileError(path, "longer than " + std::to_string(limit) + " bytes");
    return std::move(start->bytes);
}

// The whole flag is not looked at: a longer file is cut at count without an error, unlike in
// read_small_file.
std::optional<std::string> read_file_start(const std::filesystem::path& path, std::size_t count, Keeping keeping) {
    std::optional<Start> start = read_start(path, count, keeping);
    if (!start) return std::nullopt;
    return std::move(start->bytes);
}

void write_whole_file(const std::filesystem::path& path, std::string_view bytes, Keeping keeping) {
    NewFile file(path, keeping);
    file.write(bytes);
    file.put_in_place();
}

void copy_small_file(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t limit) {
    // The source is read as a kept file by the default argument, while the copy stays in place. A
    // missing source is an error here, not an empty result.
    const std::optional<std::string> bytes = read_small_file(from, limit);
    if (!bytes) throw FileError(from, ENOENT);
    write_whole_file(to, *bytes, Keeping::in_place);
}

NewFile::NewFile(std::filesystem::path target, Keeping keeping) : target_(std::move(target)), keeping_(keeping) {
    // The kept copy has to come in before replaceable() and mode_for() look at the name, or they
    // would judge a file that is not there yet.
    fetch_kept_copy(target_, keeping_);
    const std::string name = target_.string();
    if (const int refusal = replaceable(name)) throw FileError(target_, refusal);
    Temporary temporary = create_temporary_beside(name, mode_for(name));
    if (temporary.error != 0) throw FileError(target_, temporary.error);
    temporary_ = std::move(temporary.path);
    file_ = std::move(temporary.file);
}

// The source is left with an empty temporary_ and placed_ true, so its destructor removes nothing
// and only one object answers for the temporary.
NewFile::NewFile(NewFile&& other) noexcept
    : target_(std::move(other.target_)),
      keeping_(other.keeping_),
      temporary_(std::exchange(other.temporary_, {})),
      file_(std::move(other.file_)),
      written_(other.written_),
      placed_(std::exchange(other.placed_, true)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        // The temporary this object still holds goes first; once temporary_ is overwritten, its
        // name is lost.
        if (!placed_ && !temporary_.empty()) remove_quietly(temporary_);
        target_ = std::move(other.target_);
        keeping_ = other.keeping_;
        temporary_ = std::exchange(other.temporary_, {});
        file_ = std::move(other.file_);
        written_ = other.written_;
        placed_ = std::exchange(other.placed_, true);
    }
    return *this;
}

NewFile::~NewFile() {
    file_.close();
    // Also covers a file that was finished but not placed: its descriptor is closed already, yet
    // the temporary still has to go.
    if (!placed_ && !temporary_.empty()) remove_quietly(temporary_);
}

void NewFile::write(std::string_view bytes) {
    write_after(file_, bytes, written_, target_);
}

void NewFile::finish() {
    if (!file_) return;
    if (const int error = flush_to_disk(file_.get())) throw FileError(target_, error);
    if (const int error = file_.close()) throw FileError(target_, error);
}

void NewFile::put_in_place() {
    if (placed_) return;
    finish();
    if (const int error = files::put_in_place(temporary_, target_.string())) throw FileError(target_, error);
    // Set right after the rename and before the keeping hook: if the hook refuses, the destructor
    // must not go after a temporary name that has been given up.
    placed_ = true;
    keep_written(target_, keeping_);
}

// A growing file is a program's own record of its run, never one of the kept play files: a web page
// records into its scratch folder, outside what the browser keeps, so no keeping hook is asked.
GrowingFile::GrowingFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::string name = target_.string();
    if (const int refusal = replaceable(name)) throw FileError(target_, refusal);
    Temporary temporary = create_temporary_beside(name, mode_for(name));
    if (temporary.error != 0) throw FileError(target_, temporary.error);
    // The descriptor stays open across the rename: it writes the file now at the name.
    if (const int error = files::put_in_place(temporary.path, name)) {
        // A throwing constructor runs no destructor for its object, so the temporary has to be
        // removed here.
        remove_quietly(temporary.path);
        throw FileError(target_, error);
    }
    file_ = std::move(temporary.file);
}

GrowingFile::~GrowingFile() { file_.close(); }

void GrowingFile::append(std::string_view bytes) {
    write_after(file_, bytes, written_, target_);
}

void GrowingFile::close() {
    if (!file_) return;
    // The descriptor is closed even when the flush failed, and both results are looked at
    // afterwards; the flush error wins if there are two.
    const int flushed = flush_to_disk(file_.get());
    const int closed = file_.close();
    if (flushed != 0) throw FileError(target_, flushed);
    if (closed != 0) throw FileError(target_, closed);
}

std::filesystem::path backup_name(const std::filesystem::path& path) {
    std::filesystem::path backup = path.string() + ".bak";
    struct stat status {};
    // lstat sees a dangling symlink as taken. A failure other than ENOENT counts as taken too, so
    // a folder that cannot be searched ends at the limit on n instead of giving a name. The order
    // is .bak, .bak2 and on to .bak9999, and then it throws.
    for (int n = 2; ::lstat(backup.c_str(), &status) == 0 || errno != ENOENT; ++n) {
        if (n > 9999) throw FileError(path, "no free name for a backup");
        backup = path.string() + ".bak" + std::to_string(n);
    }
    return backup;
}

std::filesystem::path keep_backup(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = read_small_file(path, std::size_t{1} << 26);
    if (!bytes) throw FileError(path, ENOENT);
    // Written under a temporary name first, then given the backup's name only if that is still
    // free: a link refuses a name that is taken, where the file system has links.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path backup = backup_name(path);
        fetch_kept_copy(backup);
        Temporary temporary = create_temporary_beside(backup.string(), mode_for(path.string()));
        if (temporary.error != 0) throw FileError(backup, temporary.error);
        const auto drop = [&] { remove_quietly(temporary.path); };
        int error = write_all(temporary.file.get(), bytes->data(), bytes->size(), 0);
        if (error == 0) error = flush_to_disk(temporary.file.get());
        if (error == 0) error = temporary.file.close();
        if (error != 0) {
            drop();
            throw FileError(backup, error);
        }
        if (::link(temporary.path.c_str(), backup.c_str()) == 0) {
            // After the link the file has two names; removing the temporary one leaves the bytes
            // under the backup's.
            drop();
        } else if (errno == EEXIST) {
            drop();
            continue;  // taken meanwhile: the next free name
        } else if (const int renamed = files::put_in_place(temporary.path, backup.string())) {
            drop();
            throw FileError(backup, renamed);
        }
        keep_written(backup);
        return backup;
    }
    throw FileError(path, "no free name for a backup");
}

}  // namespace console::files
