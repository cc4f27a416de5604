/*
 * Reads and writes a binary file through one descriptor, file_, and one offset, position_, which
 * every system call here gets passed explicitly. Typed reads draw their bytes from a read-ahead
 * buffer that is refilled at position_. The first write or reservation copies the content into a
 * temporary and swaps file_ over to it, so later reads see what was written. A non-empty
 * temporary_ marks that state, and close_file then moves the temporary into place, while
 * destruction or assignment discards it. System error numbers become fatal error messages in two
 * helpers, one for opening and one for writing.
 */
#include "console/files/binary_file.h"
#include "console/files/value_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "console/files/bit_cast.h"
#include "console/files/file_keeping.h"
#include "console/files/system_files.h"
#include "console/text/printable.h"
#include "console/errors/errors.h"

namespace console {

namespace {

// The message for a failed open. A full disk or quota can only stop an open that creates the
// file: the directory has no room for another one.
std::string_view open_failure_message(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return message::path_not_found;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
        return message::bad_file_name;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return message::permission_denied;
    case ENOSPC:
    case EDQUOT:
    case EMFILE:
    case ENFILE:
        return message::too_many_files;
    default:  // EISDIR, ELOOP, EIO and whatever else the system reports
        return message::path_file_access_error;
    }
}

// EFBIG counts as well: at a file size limit, as on a full disk, no more bytes are taken.
bool disk_full(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

std::string_view write_failure_message(int error) {
    return disk_full(error) ? message::disk_full : message::path_file_access_error;
}

// Opens the regular file at `path` for reading, creating it empty where nothing is. A dangling
// symlink there is replaced by the new file, never followed.
files::ReadOpen open_or_create(const std::string& path) {
    files::ReadOpen opened = files::open_regular_for_reading(path, true);
    if (opened.error != ENOENT) return opened;
    // O_EXCL makes this fail with EEXIST if the name is taken by now, even by a symlink, so
    // nothing existing is opened or followed here.
    files::Descriptor created(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
    if (!created) {
        // EEXIST after ENOENT means a dangling symlink or a file that appeared between the two
        // calls. The latter needs no work and is opened at the end.
        if (errno != EEXIST) {
            opened.error = errno;
            return opened;
        }
        struct stat status {};
        // lstat examines the link itself; stat would follow it to the missing target and fail.
        if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            files::Temporary empty = files::create_temporary_beside(path, std::nullopt);
            if (empty.error != 0) {
                opened.error = empty.error;
                return opened;
            }
            empty.file.close();
            if (const int error = files::put_in_place(empty.path, path)) {
                files::remove_quietly(empty.path);
                opened.error = error;
                return opened;
            }
        }
    }
    // Opening again by the same route as an existing file gives the new one its writable flag in
    // the same way.
    created.close();
    return files::open_regular_for_reading(path, true);
}

// Byte i lands at bit 8 * i whatever the host's byte order: {0x34, 0x12} gives 0x1234. Size may be
// at most 4, since a fifth byte would shift a 32-bit value by 32, which is undefined.
template <std::size_t Size>
std::uint32_t from_little_endian(const std::array<std::uint8_t, Size>& bytes) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < Size; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return bits;
}

}  // namespace

BinaryFile open_binary(std::string_view name) {
    if (name.empty()) raise(message::bad_file_name_or_number);
    // The system calls take a C string, which would end at the NUL and name a different file.
    if (name.find('\0') != std::string_view::npos) raise(message::bad_file_name);
    try {
        std::string path(name);
        // Asked before open_or_create, which would already have created a missing file.
        if (const auto refusal = file_keeping::before_open(path)) raise(*refusal);
        files::ReadOpen opened = open_or_create(path);
        if (opened.error != 0) raise(open_failure_message(opened.error));
        return BinaryFile(std::move(opened.file), opened.writable, std::move(path));
    } catch (FatalError& error) {
        // Uses name because path is local to the try block and may have been moved from.
        error.set_file_context("opening " + printable(name));
        throw;
    }
}

// The exchanges leave other with an empty temporary_, so its destructor cannot remove the file
// that this object now writes to. A plain move would not promise an empty string.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : file_(std::move(other.file_)),
      writable_(std::exchange(other.writable_, false)),
      name_(std::exchange(other.name_, {})),
      temporary_(std::exchange(other.temporary_, {})),
      position_(std::exchange(other.position_, 0)),
      read_ahead_(std::exchange(other.read_ahead_, {})),
      read_ahead_start_(std::exchange(other.read_ahead_start_, 0)),
      read_ahead_reaches_end_(std::exchange(other.read_ahead_reaches_end_, false)),
      written_(std::exchange(other.written_, false)) {}

// Whatever this object had written without close_file() is discarded with its temporary. The
// self-check keeps an assignment to itself from doing that.
BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        file_.close();
        remove_temporary();
        file_ = std::move(other.file_);
        writable_ = std::exchange(other.writable_, false);
        name_ = std::exchange(other.name_, {});
        temporary_ = std::exchange(other.temporary_, {});
        position_ = std::exchange(other.position_, 0);
        read_ahead_ = std::exchange(other.read_ahead_, {});
        read_ahead_start_ = std::exchange(other.read_ahead_start_, 0);
        read_ahead_reaches_end_ = std::exchange(other.read_ahead_reaches_end_, false);
        written_ = std::exchange(other.written_, false);
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    file_.close();
    remove_temporary();
}

void BinaryFile::start_writing() {
    if (!file_) raise(message::bad_file_name_or_number);
    // file_ is already the temporary, so calling this before every write costs nothing.
    if (!temporary_.empty()) return;
    if (!writable_) raise(message::path_file_access_error);
    struct stat status {};
    if (::fstat(file_.get(), &status) != 0) raise(message::path_file_access_error);
    // The mask drops the file type and keeps the permission bits, so mode 0100644 gives the
    // temporary 0644.
    files::Temporary temporary = files::create_temporary_beside(name_, status.st_mode & 07777);
    if (temporary.error != 0) {
        raise(disk_full(temporary.error) ? message::disk_full : open_failure_message(temporary.error));
    }
    // Recorded before the copy so that a failed copy can be cleaned up. file_ changes only after
    // the copy succeeds, so until then the object still reads the original.
    temporary_ = std::move(temporary.path);
    if (const int error = files::copy_bytes(file_.get(), temporary.file.get(), status.st_size)) {
        remove_temporary();
        raise(write_failure_message(error));
    }
    file_ = std::move(temporary.file);
    read_ahead_.clear();
    read_ahead_reaches_end_ = false;
}

void BinaryFile::remove_temporary() {
    if (!temporary_.empty()) files::remove_quietly(std::exchange(temporary_, {}));
}

void BinaryFile::close_file() {
    if (!file_) return;
    read_ahead_.clear();
    read_ahead_reaches_end_ = false;
    if (!temporary_.empty()) {
        // Everything written goes to the disk under the temporary's name, then takes the file's
        // place in one step; on any failure the file stays as it was opened.
        int error = files::flush_to_disk(file_.get());
        // Closes even after a failed flush, so the descriptor is released; the earlier error is
        // the one reported.
        const int closed = file_.close();
        if (error == 0) error = closed;
        if (error == 0) error = files::put_in_place(temporary_, name_);
        if (error != 0) {
            remove_temporary();
            raise(error == EISDIR || error == ENOTDIR ? message::path_file_access_error : write_failure_message(error));
        }
        temporary_.clear();
    } else if (const int error = file_.close()) {
        raise(write_failure_message(error));
    }
    // Only write_bytes sets written_, so a file that was merely reserved is put in place but not
    // handed on.
    if (std::exchange(written_, false)) {
        if (const auto refusal = file_keeping::after_written_close(name_)) raise(*refusal);
    }
}

// Refills the buffer from position_ and returns false at the end of the file. A count below 4096
// marks the end: 100 bytes got leave a 100-byte buffer with read_ahead_reaches_end_ set.
bool BinaryFile::fill_read_ahead() {
    constexpr std::size_t read_ahead_bytes = 4096;
    read_ahead_.resize(read_ahead_bytes);
    read_ahead_start_ = position_;
    ssize_t got = -1;
    do {
        got = ::pread(file_.get(), read_ahead_.data(), read_ahead_.size(), static_cast<off_t>(position_));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        // Without this, the zeros from resize would pass for file content.
        read_ahead_.clear();
        read_ahead_reaches_end_ = false;
        raise(message::path_file_access_error);
    }
    read_ahead_reaches_end_ = static_cast<std::size_t>(got) < read_ahead_.size();
    read_ahead_.resize(static_cast<std::size_t>(got));
    return got > 0;
}

// With 6 bytes in the file and position_ at 4, a 4-byte read copies 2 bytes, stops at the known
// end, zeroes the other 2 and leaves position_ at 6.
void BinaryFile::read_bytes(std::uint8_t* bytes, std::size_t count) {
    if (!file_) raise(message::bad_file_name_or_number);
    std::size_t done = 0;
    while (done < count) {
        const long long ahead_end = read_ahead_start_ + static_cast<long long>(read_ahead_.size());
        if (position_ < read_ahead_start_ || position_ >= ahead_end) {
            if (read_ahead_reaches_end_ && position_ == ahead_end) break;  // end of file, seen before
            if (!fill_read_ahead()) break;                                   // end of file
            continue;
        }
        const auto offset = static_cast<std::size_t>(position_ - read_ahead_start_);
        const std::size_t take = std::min(count - done, read_ahead_.size() - offset);
        std::copy_n(read_ahead_.begin() + static_cast<std::ptrdiff_t>(offset), take, bytes + done);
        done += take;
        position_ += static_cast<long long>(take);
    }
    std::fill(bytes + done, bytes + count, std::uint8_t{0});
}

void BinaryFile::write_bytes(const std::uint8_t* bytes, std::size_t count) {
    // Must come first: it rejects a closed file and may replace the descriptor used below.
    start_writing();
    read_ahead_.clear();
    read_ahead_reaches_end_ = false;
    written_ = true;
    if (const int error = files::write_all(file_.get(), bytes, count, static_cast<off_t>(position_))) {
        raise(write_failure_message(error));
    }
    position_ += static_cast<long long>(count);
}

void BinaryFile::reserve(long long length) {
    start_writing();
    // fallocate rejects a length of zero or less, but the temporary exists by now even then.
    if (length <= 0) return;
    while (::fallocate(file_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0) {
        if (errno == EINTR) continue;
        // File systems without reservations leave the check to the writes themselves.
        if (errno == EOPNOTSUPP || errno == ENOSYS || errno == ENODEV) return;
        raise(write_failure_message(errno));
    }
}

template <>
std::int16_t BinaryFile::read_value<std::int16_t>() {
    std::array<std::uint8_t, 2> bytes{};
    read_bytes(bytes.data(), bytes.size());
    // Narrowing to 16 bits first matches the size bit_cast needs; bytes FE FF become 0xFFFE and so
    // -2.
    return console::bit_cast<std::int16_t>(static_cast<std::uint16_t>(from_little_endian(bytes)));
}

template <>
float BinaryFile::read_value<float>() {
    std::array<std::uint8_t, 4> bytes{};
    read_bytes(bytes.data(), bytes.size());
    return console::bit_cast<float>(from_little_endian(bytes));
}

template <>
Text16 BinaryFile::read_value<Text16>() {
    std::array<std::uint8_t, 16> bytes{};
    read_bytes(bytes.data(), bytes.size());
    // Characters keep their file order, so no number is assembled; past the end of the file they
    // are zero.
    return console::bit_cast<Text16>(bytes);
}

void BinaryFile::write_value(std::int16_t value) {
    const auto bytes = value_bytes(value);
    write_bytes(bytes.data(), bytes.size());
}

void BinaryFile::write_value(float value) {
    const auto bytes = value_bytes(value);
    write_bytes(bytes.data(), bytes.size());
}

void BinaryFile::write_value(const Text16& value) {
    const auto bytes = value_bytes(value);
    write_bytes(bytes.data(), bytes.size());
}

}  // namespace console
