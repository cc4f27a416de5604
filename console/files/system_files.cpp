/*
 * Wraps the system's file calls so that a failure comes back as an error number. Most functions
 * here are the steps of replacing a file: replaceable looks at the target, create_temporary_beside
 * opens a new file in the same folder, write_all or copy_bytes fills it, flush_to_disk hands its
 * bytes over and put_in_place renames it. The rename counts on the flush having come before it.
 */
#include "console/files/system_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace console::files {

// The source is left with -1, so that only one object closes the descriptor.
Descriptor::Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were not closed before the new one is taken
        // over.
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

Descriptor::~Descriptor() { close(); }

int Descriptor::close() {
    // After a close or a move the member is -1, so closing again, as the destructor does, has no
    // effect.
    if (descriptor_ < 0) return 0;
    // The descriptor is released even when close reports an error.
    const int closed = ::close(std::exchange(descriptor_, -1));
    return closed != 0 && errno != EINTR ? errno : 0;
}

namespace {

// Tries again when a signal interrupts the open. O_CLOEXEC keeps the descriptor out of programs
// started later, and O_NOCTTY keeps a terminal from becoming the controlling one.
int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int descriptor = -1;
    do {
        descriptor = ::open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// The errors after which the file may still open for reading only.
bool writing_refused(int error) { return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY; }

// The folder part of `path`, for the temporary beside it ("" for the working directory).
std::string_view folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // The slash stays with the folder: "a/b.txt" gives "a/", which can go straight before a file
    // name.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string random_suffix() {
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string suffix(8, 'x');
    for (char& letter : suffix) letter = letters[pick(device)];
    return suffix;
}

}  // namespace

ReadOpen open_regular_for_reading(const std::string& path, bool try_writing) {
    ReadOpen opened;
    // Non-blocking, so that a FIFO without a writer neither blocks the open nor, once refused, a read.
    int descriptor = -1;
    if (try_writing) {
        descriptor = open_retrying(path.c_str(), O_RDWR | O_NONBLOCK);
        if (descriptor >= 0) {
            opened.writable = true;
        } else if (!writing_refused(errno) && errno != EISDIR) {
            opened.error = errno;
            return opened;
        }
    }
    // Also reached when writing was refused or the path is a folder. A folder does open read-only,
    // and the type check below then turns it away as not_a_regular_file.
    if (descriptor < 0) descriptor = open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (descriptor < 0) {
        opened.error = errno;
        return opened;
    }
    opened.file = Descriptor(descriptor);
    if (::fstat(descriptor, &opened.status) != 0) {
        opened.error = errno;
        opened.file.close();
        return opened;
    }
    if (!S_ISREG(opened.status.st_mode)) {
        opened.error = not_a_regular_file;
        opened.file.close();
        return opened;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        opened.error = errno;
        opened.file.close();
    }
    return opened;
}

Temporary create_temporary_beside(const std::string& target, std::optional<mode_t> mode) {
    Temporary temporary;
    const std::string_view folder = folder_of(target);
    // A name near the system's limit leaves room for the suffix.
    const std::string_view base = std::string_view(target).substr(folder.size()).substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "data/a.txt" this gives "data/a.txt.new-" and eight random characters. It has to be
        // the same folder, because a rename cannot cross file systems.
        std::string path = std::string(folder) + std::string(base) + ".new-" + random_suffix();
        const int descriptor = open_retrying(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode.value_or(0666));
        if (descriptor >= 0) {
            temporary.file = Descriptor(descriptor);
            temporary.path = std::move(path);
            temporary.error = 0;
            // The bits asked for, whatever the umask: the file takes the place of one that had them.
            if (mode) static_cast<void>(::fchmod(descriptor, *mode));
            return temporary;
        }
        temporary.error = errno;
        // Only a name that is already taken is worth another suffix. After a hundred of them the
        // caller gets EEXIST.
        if (errno != EEXIST) return temporary;
    }
    return temporary;
}

int replaceable(const std::string& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(status.st_mode)) return 0;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return not_a_regular_file;
    // Whether it may be written, as an open for writing (which changes nothing) finds it.
    const int descriptor = open_retrying(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
    // O_NOFOLLOW makes the open fail if a symlink has taken the file's place since lstat.
    if (descriptor < 0) return errno;
    ::close(descriptor);
    return 0;
}

int write_all(int descriptor, const void* bytes, std::size_t count, off_t offset) {
    const auto* from = static_cast<const char*>(bytes);
    std::size_t done = 0;
    // pwrite may take fewer bytes than asked. If it takes 4096 of 10000, the next round writes the
    // remaining 5904 at `offset` + 4096.
    while (done < count) {
        const ssize_t put = ::pwrite(descriptor, from + done, count - done, offset + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Without this, a file that takes nothing would keep the loop running for ever.
        if (put == 0) return ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// Goes through a 64 KiB buffer: a length of 100000 is copied as 65536 and then 34464 bytes if the
// reads are full. pread and pwrite name their offsets, so neither descriptor's file position
// matters or moves.
int copy_bytes(int from, int to, off_t length) {
    std::array<char, 65536> buffer{};
    off_t done = 0;
    while (done < length) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(length - done, buffer.size()));
        const ssize_t got = ::pread(from, buffer.data(), want, done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;  // the file became shorter meanwhile
        if (const int error = write_all(to, buffer.data(), static_cast<std::size_t>(got), done)) return error;
        done += got;
    }
    return 0;
}

int flush_to_disk(int descriptor) {
    if (::fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS || errno == ENOSYS) return 0;
    return errno;
}

int put_in_place(const std::string& temporary, const std::string& target) {
    // The temporary's bytes are on the disk already: after a crash the name gives the old file or
    // the new one, never a part of either.
    return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

void remove_quietly(const std::string& path) {
    // unlink may change errno, and a caller may clean up before it reads the errno of the call
    // that failed.
    const int saved = errno;
    ::unlink(path.c_str());
    errno = saved;
}

std::string reason_text(int error) {
    if (error == not_a_regular_file) return "not a regular file";
    std::string reason = std::strerror(error);
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold.
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

}  // namespace console::files
