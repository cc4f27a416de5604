#pragma once
// The recording file: a small line-based text that keeps a program's inputs, its name, version and
// options, and the size and checksum of each data file it may read. The layout is described in
// docs/recordings.md. Reading is strict: a file that is damaged, cut short, reordered or not a
// recording at all is refused with a message that says why, before anything of it is used.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/whole_file.h"
#include "console/recording/recorded_input.h"

namespace console {

inline constexpr std::string_view recording_magic = "KVAPLIN-RECORDING";
inline constexpr int recording_format_version = 1;

struct DataFile {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    bool operator==(const DataFile&) const = default;
};

struct RecordingHeader {
    std::string program;               // "kvaplin"
    std::string version;               // "1.0"
    std::vector<std::string> options;  // the command line arguments that shape the run
    std::vector<DataFile> files;       // the data files as they were when the recording started
    bool operator==(const RecordingHeader&) const = default;
};

// Empty polls in a row are kept as one line: `count` polls, the first at `first.at`, the last
// `span` later.
struct RecordingLine {
    RecordedInput first;
    std::uint32_t count = 1;
    std::chrono::milliseconds span{0};
    std::size_t line_number = 0;
    bool operator==(const RecordingLine&) const = default;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordingLine> lines;
    RecordingEnd end = RecordingEnd::aborted;
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest recording that is read; a day of play at a key every tick stays far below it.
inline constexpr std::size_t recording_size_limit = 64u * 1024 * 1024;

// A recording holds at most a day of play: its inputs' times add up to at most 24 hours, and its
// key polls (each "k" line, each "e" line by its count) to at most one a millisecond of that, so
// that any recording that is read replays in a bounded time.
inline constexpr std::int64_t recording_time_limit_ms = 24LL * 60 * 60 * 1000;
inline constexpr std::int64_t recording_poll_limit = recording_time_limit_ms;

// Raises RecordingError for anything that is not a whole, undamaged recording in this format.
Recording parse_recording(std::string_view text);
Recording read_recording(const std::filesystem::path& path);

// Writes a recording line by line as the inputs come, each line handed to the file system at once,
// so that whatever ends the program leaves every input recorded before it. Empty polls are held
// back while they follow each other and written as one line when something else comes.
class RecordingWriter : public InputRecorder {
public:
    // Raises RecordingError when the file cannot be created.
    RecordingWriter(const std::filesystem::path& path, const RecordingHeader& header);
    // Into memory, for tests and tools: text() holds what was written.
    explicit RecordingWriter(const RecordingHeader& header);
    ~RecordingWriter() override;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    void record(const RecordedInput& input) override;
    void finish(RecordingEnd how) override;

    bool finished() const { return finished_; }
    // What went wrong while writing to the file, if anything did; writing stops at the first
    // failure.
    const std::optional<std::string>& failure() const { return failure_; }
    const std::string& text() const { return text_; }

private:
    void write_line(const std::string& line);
    void write_pending_polls();

    std::optional<files::GrowingFile> file_;
    std::filesystem::path path_;
    std::string text_;  // only without a file
    std::uint32_t crc_ = 0;
    std::chrono::milliseconds last_at_{0};
    std::optional<std::int32_t> last_clock_;
    // Empty polls not written yet.
    std::uint32_t pending_polls_ = 0;
    std::chrono::milliseconds pending_first_{0};
    std::chrono::milliseconds pending_last_{0};
    // A run of empty polls holds only polls the same time apart, so that a reader, which spreads
    // a run's polls evenly over its span, gives each its own time back.
    std::chrono::milliseconds pending_step_{0};
    bool finished_ = false;
    std::optional<std::string> failure_;
};

// Hands out the inputs of a recording in order, the empty polls of one line one by one.
class RecordingReplay : public InputReplay {
public:
    explicit RecordingReplay(const Recording& recording) : recording_(recording) {}
    const RecordedInput* peek() override;
    void advance() override;
    std::string where() const override;

private:
    const Recording& recording_;
    std::size_t line_ = 0;
    std::uint32_t within_line_ = 0;
    RecordedInput current_;
};

// The size and CRC-32 of each non-empty regular file in `directory` whose name ends in one of
// `extensions` (".ur"), sorted by name. A missing or empty file reads as zeros everywhere, so it is
// left out: it means the same as no file.
std::vector<DataFile> data_files(const std::filesystem::path& directory, const std::vector<std::string>& extensions);

// One line for each difference between the recorded data files and `now`: a file changed, gone or
// (unless `recorded_only`, for a recording that lists only the files its part of a game reads)
// new.
std::vector<std::string> data_file_differences(const std::vector<DataFile>& recorded, const std::vector<DataFile>& now,
                                               bool recorded_only = false);

std::string_view recording_end_word(RecordingEnd how);

}  // namespace console
