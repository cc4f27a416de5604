#pragma once
// Binary files in the working directory: raw little-endian values at a moving position.
// Reading past the end gives zero bytes; writing never shortens a file. Every failure raises
// the matching fatal error. Only regular files open (a folder, FIFO or device is refused, and
// nothing waits on one). The first write copies the file to a new temporary beside it and every
// write goes there; closing puts the temporary in the file's place in one step, so the file
// holds either what it held or everything written, and a symlink at its name is replaced, never
// written through. A file that goes without close_file() keeps what it held.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/errors/errors.h"
#include "console/files/system_files.h"
#include "console/text/printable.h"

namespace console {

// A 16-character text as stored in files: one byte per character, no terminator.
using Text16 = std::array<char, 16>;

class BinaryFile {
public:
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();  // closes the file if it is still open

    // Value is std::int16_t, float or Text16. The bytes that the file holds at the position come
    // first, the rest of the value is zero bytes; the position advances by the bytes read.
    template <typename Value>
    Value read_value();

    // Writes every byte of the value at the position and advances it; raises "Disk full" when the
    // file system takes fewer bytes.
    void write_value(std::int16_t value);
    void write_value(float value);
    void write_value(const Text16& value);

    // Makes the file system set aside room for the first `length` bytes of the file before any of
    // them is written, so that a full disk raises "Disk full" while an old file is still whole. The
    // file's length and content stay as they are.
    void reserve(long long length);

    // Releases the file; reading or writing afterwards raises "Bad file name or number". A file
    // written since it was opened takes its new content now (a failure raises "Disk full" or
    // "Path/File access error" and leaves the old one) and is then handed to where files are kept
    // (file_keeping.h), and a failure there raises its error.
    void close_file();

    // Runs `read` over this file and returns what it returns. A fatal error raised within it
    // names this file and the offset that reading had reached, for the line on standard error.
    template <typename Read>
    decltype(auto) reading(Read&& read) {
        try {
            return std::forward<Read>(read)();
        } catch (FatalError& error) {
            error.set_file_context("reading " + printable(name_) + " at offset " + std::to_string(position_));
            throw;
        }
    }

private:
    friend BinaryFile open_binary(std::string_view name);
    BinaryFile(files::Descriptor file, bool writable, std::string name)
        : file_(std::move(file)), writable_(writable), name_(std::move(name)) {}
    void start_writing();  // the temporary that writes go to, made at the first
    void remove_temporary();
    void read_bytes(std::uint8_t* bytes, std::size_t count);
    void write_bytes(const std::uint8_t* bytes, std::size_t count);
    bool fill_read_ahead();

    files::Descriptor file_;  // the file as opened; after the first write, the temporary
    bool writable_ = false;   // the file system lets the file be written
    std::string name_;
    std::string temporary_;   // the temporary's name, once there is one
    long long position_ = 0;
    // Bytes read ahead from the file, from read_ahead_start_ on, so that a file read value by
    // value costs a few system calls rather than one per value. Writes go to the temporary at
    // once and drop what was read ahead. When the file ended within the bytes read ahead, reads beyond
    // them give zeros without asking again.
    std::vector<std::uint8_t> read_ahead_;
    long long read_ahead_start_ = 0;
    bool read_ahead_reaches_end_ = false;
    bool written_ = false;  // since the file was opened
};

template <>
std::int16_t BinaryFile::read_value<std::int16_t>();
template <>
float BinaryFile::read_value<float>();
template <>
Text16 BinaryFile::read_value<Text16>();

// Opens the named file for reading and writing at position 0 (for reading alone when writing is
// refused); a missing file is created with length 0.
BinaryFile open_binary(std::string_view name);

}  // namespace console
