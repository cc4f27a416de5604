#pragma once
// Whole files: a small file read in one go, and a file written whole and then put in place in one
// step. Every file the programs and tools keep is written this way: the bytes go to a new
// temporary beside the target (created exclusively, never through a symlink), are flushed to the
// disk, and the temporary is renamed over the target, so the target holds either its old bytes
// or all of the new ones, and a symlink planted at the target is replaced rather than followed.
// Only regular files are read; a folder, FIFO, device or socket is refused, and nothing waits on
// one. Where files are kept elsewhere (a web page's storage, file_keeping.h) both go through it.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/files/system_files.h"

namespace console::files {

// A file that could not be read or written: what() is the file's name (control characters
// escaped) and the system's reason, "uroven13.ur: no space left on device".
class FileError : public std::runtime_error {
public:
    FileError(const std::filesystem::path& path, int error);  // an error number, or not_a_regular_file
    FileError(const std::filesystem::path& path, std::string_view reason);
    const std::filesystem::path& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::filesystem::path path_;
    std::string reason_;
};

// Where a file belongs. A file of the play folder is `kept`: where files are kept elsewhere (the
// web edition's browser storage) its kept copy is fetched before it is read and it is kept once
// written, and a path outside the play folder is refused. A file of the program's own (a
// recording, a scratch folder's files) stays `in_place`, where it is read and written.
enum class Keeping { kept, in_place };

// Far above any level, picture, progress file or recording: what the programs read whole.
inline constexpr std::size_t whole_file_limit = 64u * 1024 * 1024;

// The whole content of the regular file at `path`, or nothing when no file is there (a dangling
// symlink included). A file of more than `limit` bytes, anything that is not a regular file and
// a failed read raise FileError.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t limit,
                                           Keeping keeping = Keeping::kept);

// The first `count` bytes of the regular file at `path` (fewer when it is shorter), or nothing
// when no file is there; what is not a regular file and a failed read raise FileError.
std::optional<std::string> read_file_start(const std::filesystem::path& path, std::size_t count,
                                           Keeping keeping = Keeping::kept);

// Makes `bytes` the whole content of `path` as described above; raises FileError, and then
// `path` is as it was and no temporary is left. A folder, FIFO or device at `path`, or a regular
// file there that may not be written, is refused.
void write_whole_file(const std::filesystem::path& path, std::string_view bytes, Keeping keeping = Keeping::kept);

// Copies the regular file `from` of the play folder (at most `limit` bytes) to `to`, a file of
// the program's own (a scratch folder's), as write_whole_file does; raises FileError naming the
// file that failed.
void copy_small_file(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t limit);

// The same in steps, for a file written in pieces or several files put in place together: write
// the pieces, finish() (everything is on the disk under the temporary's name), put_in_place().
// A NewFile that goes before put_in_place() removes its temporary, so a failure anywhere leaves
// the target as it was.
class NewFile {
public:
    // Creates the temporary (with the permission bits of the file it replaces, if any); raises
    // FileError when `target` may not be replaced or the folder takes no new file.
    explicit NewFile(std::filesystem::path target, Keeping keeping = Keeping::kept);
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    const std::filesystem::path& target() const { return target_; }
    void write(std::string_view bytes);  // appends; raises FileError naming the target
    void finish();                       // flushes and closes the temporary; raises FileError
    void put_in_place();                 // finish() if not done, then the rename; raises FileError

private:
    std::filesystem::path target_;
    Keeping keeping_ = Keeping::kept;
    std::string temporary_;
    Descriptor file_;
    off_t written_ = 0;
    bool placed_ = false;
};

// A file that grows as a program goes (a recording) and is readable at its name all the while:
// created as a new temporary and renamed over `target` at once (a symlink there is replaced,
// a folder, FIFO or device refused), then written piece by piece. It is the program's own file,
// in place (see Keeping).
class GrowingFile {
public:
    explicit GrowingFile(std::filesystem::path target);  // raises FileError
    ~GrowingFile();
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    void append(std::string_view bytes);  // raises FileError naming the file
    void close();                         // flushes and closes; raises FileError

private:
    std::filesystem::path target_;
    Descriptor file_;
    off_t written_ = 0;
};

// Where the older copy of `path` is kept before a save replaces it: `path` + ".bak", or ".bak2",
// ".bak3" ... for the first of them that is free (nothing there, not even a symlink).
std::filesystem::path backup_name(const std::filesystem::path& path);

// Keeps the current bytes of the regular file `path` under backup_name(path), as a new file
// (never through a symlink); raises FileError, and then no backup is left. Gives the backup's name.
std::filesystem::path keep_backup(const std::filesystem::path& path);

}  // namespace console::files
