#include "console/files/binary_file.h"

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

bool writing_refused(int error) { return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY; }

bool disk_full(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Opens without waiting: a FIFO would otherwise block the open (for reading alone) or every read.
int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int descriptor = -1;
    do {
        descriptor = ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Only files that answer a read at once can serve: FIFOs and sockets are refused. Others go back
// to ordinary blocking reads and writes.
void require_file_without_waits(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        ::close(descriptor);
        raise(message::path_file_access_error);
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        raise(message::path_file_access_error);
    }
}

template <std::size_t Size>
std::array<std::uint8_t, Size> little_endian_bytes(std::uint32_t bits) {
    std::array<std::uint8_t, Size> bytes{};
    for (std::size_t i = 0; i < Size; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

template <std::size_t Size>
std::uint32_t from_little_endian(const std::array<std::uint8_t, Size>& bytes) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < Size; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return bits;
}

}  // namespace

BinaryFile open_binary(std::string_view name) {
    if (name.empty()) raise(message::bad_file_name_or_number);
    if (name.find('\0') != std::string_view::npos) raise(message::bad_file_name);
    try {
        std::string path(name);
        if (const auto refusal = file_keeping::before_open(path)) raise(*refusal);

        int descriptor = open_retrying(path.c_str(), O_RDWR | O_CREAT, 0666);
        if (descriptor < 0) {
            const int read_write_error = errno;
            if (!writing_refused(read_write_error)) raise(open_failure_message(read_write_error));
            descriptor = open_retrying(path.c_str(), O_RDONLY);
            if (descriptor < 0) {
                // A missing file in a directory that refuses a new one: the refusal is the reason.
                const int read_only_error = errno;
                raise(open_failure_message(read_only_error == ENOENT ? read_write_error : read_only_error));
            }
        }
        require_file_without_waits(descriptor);
        return BinaryFile(descriptor, std::move(path));
    } catch (FatalError& error) {
        error.set_file_context("opening " + std::string(name));
        throw;
    }
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      name_(std::exchange(other.name_, {})),
      position_(std::exchange(other.position_, 0)),
      read_ahead_(std::exchange(other.read_ahead_, {})),
      read_ahead_start_(std::exchange(other.read_ahead_start_, 0)),
      read_ahead_reaches_end_(std::exchange(other.read_ahead_reaches_end_, false)),
      written_(std::exchange(other.written_, false)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        name_ = std::exchange(other.name_, {});
        position_ = std::exchange(other.position_, 0);
        read_ahead_ = std::exchange(other.read_ahead_, {});
        read_ahead_start_ = std::exchange(other.read_ahead_start_, 0);
        read_ahead_reaches_end_ = std::exchange(other.read_ahead_reaches_end_, false);
        written_ = std::exchange(other.written_, false);
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void BinaryFile::close_file() {
    if (descriptor_ < 0) return;
    const int descriptor = std::exchange(descriptor_, -1);
    read_ahead_.clear();
    read_ahead_reaches_end_ = false;
    // The descriptor is released even when close reports an error; a late write error (a network
    // file system) still means the values did not all reach the file.
    if (::close(descriptor) != 0 && errno != EINTR) {
        raise(disk_full(errno) ? message::disk_full : message::path_file_access_error);
    }
    if (std::exchange(written_, false)) {
        if (const auto refusal = file_keeping::after_written_close(name_)) raise(*refusal);
    }
}

bool BinaryFile::fill_read_ahead() {
    constexpr std::size_t read_ahead_bytes = 4096;
    read_ahead_.resize(read_ahead_bytes);
    read_ahead_start_ = position_;
    ssize_t got = -1;
    do {
        got = ::pread(descriptor_, read_ahead_.data(), read_ahead_.size(), static_cast<off_t>(position_));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        read_ahead_.clear();
        read_ahead_reaches_end_ = false;
        raise(message::path_file_access_error);
    }
    read_ahead_reaches_end_ = static_cast<std::size_t>(got) < read_ahead_.size();
    read_ahead_.resize(static_cast<std::size_t>(got));
    return got > 0;
}

void BinaryFile::read_bytes(std::uint8_t* bytes, std::size_t count) {
    if (descriptor_ < 0) raise(message::bad_file_name_or_number);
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
    if (descriptor_ < 0) raise(message::bad_file_name_or_number);
    read_ahead_.clear();
    read_ahead_reaches_end_ = false;
    written_ = true;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(descriptor_, bytes + done, count - done, static_cast<off_t>(position_));
        if (put < 0) {
            if (errno == EINTR) continue;
            raise(disk_full(errno) ? message::disk_full : message::path_file_access_error);
        }
        if (put == 0) raise(message::disk_full);
        done += static_cast<std::size_t>(put);
        position_ += put;
    }
}

void BinaryFile::reserve(long long length) {
    if (descriptor_ < 0) raise(message::bad_file_name_or_number);
    if (length <= 0) return;
    while (::fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0) {
        if (errno == EINTR) continue;
        // File systems without reservations leave the check to the writes themselves.
        if (errno == EOPNOTSUPP || errno == ENOSYS || errno == ENODEV) return;
        raise(disk_full(errno) ? message::disk_full : message::path_file_access_error);
    }
}

template <>
std::int16_t BinaryFile::read_value<std::int16_t>() {
    std::array<std::uint8_t, 2> bytes{};
    read_bytes(bytes.data(), bytes.size());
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
    return console::bit_cast<Text16>(bytes);
}

void BinaryFile::write_value(std::int16_t value) {
    const auto bytes = little_endian_bytes<2>(console::bit_cast<std::uint16_t>(value));
    write_bytes(bytes.data(), bytes.size());
}

void BinaryFile::write_value(float value) {
    const auto bytes = little_endian_bytes<4>(console::bit_cast<std::uint32_t>(value));
    write_bytes(bytes.data(), bytes.size());
}

void BinaryFile::write_value(const Text16& value) {
    const auto bytes = console::bit_cast<std::array<std::uint8_t, 16>>(value);
    write_bytes(bytes.data(), bytes.size());
}

}  // namespace console
