#pragma once
// The system calls under the file layer, each answering with the system's error number rather
// than raising: an open that never waits and takes only regular files, a temporary created
// exclusively beside its target, whole writes and reads, and the rename that puts a temporary in
// place. Only console/files uses these.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console::files {

// An open file descriptor, closed when its owner goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }
    // Closes now: 0, or the error number of a close that failed (a late write error).
    int close();

private:
    int descriptor_ = -1;
};

// The error number for "this is not a regular file": no system call gives it, so none is mistaken
// for it.
inline constexpr int not_a_regular_file = -1;

// How an open for reading ended: `error` is 0 with an open regular file, ENOENT where nothing is
// (a dangling symlink included), not_a_regular_file for a folder, FIFO, device or socket, or
// what the system said.
struct ReadOpen {
    Descriptor file;
    int error = 0;
    struct stat status {};
    bool writable = false;  // the file could also be opened for writing
};

// Opens `path` for reading without waiting on it (a FIFO never blocks the open or a read) and
// keeps it only when it is a regular file; the descriptor then reads as a plain blocking one.
// With `try_writing`, also tells whether the file system would let the file be written.
ReadOpen open_regular_for_reading(const std::string& path, bool try_writing);

// A new file created exclusively beside `target` in the same folder (never through a symlink),
// with the permission bits `mode` when given (those of the file it replaces), else those of any
// new file (0666 less the umask).
struct Temporary {
    Descriptor file;
    std::string path;
    int error = 0;
};
Temporary create_temporary_beside(const std::string& target, std::optional<mode_t> mode);

// What a whole write may replace at `target`: 0 for nothing there, a symlink (replaced, never
// followed) or a regular file that may be written; else the reason.
int replaceable(const std::string& target);

// Writes all of `bytes` at `offset`; 0 or the error number (ENOSPC when the file takes none).
int write_all(int descriptor, const void* bytes, std::size_t count, off_t offset);
// Copies the first `length` bytes of `from` into `to`; 0 or the error number.
int copy_bytes(int from, int to, off_t length);
// Hands the file's bytes to the disk; 0 or the error number (a file system that cannot is fine).
int flush_to_disk(int descriptor);
// Renames `temporary` over `target`; 0 or the error number.
int put_in_place(const std::string& temporary, const std::string& target);
// Removes `path` if it is there, keeping errno as it was.
void remove_quietly(const std::string& path);

// The system's reason for an error number, in lower case ("no space left on device").
std::string reason_text(int error);

}  // namespace console::files
