// Writing a recording as the inputs come.
#include <algorithm>

#include "console/compression/crc32.h"
#include "console/recording/recording_file.h"
#include "console/recording/recording_text.h"

namespace console {

using std::chrono::milliseconds;
using namespace recording_text;

// Builds the whole header as one string and passes it through write_line once, so crc_ starts with
// it. There is no file or path yet, so it lands in text_ even when the other constructor goes on
// to open a file.
RecordingWriter::RecordingWriter(const RecordingHeader& header) {
    std::string start = std::string(recording_magic) + " " + std::to_string(recording_format_version) + "\n";
    start += "program " + encoded(header.program) + " " + encoded(header.version) + "\n";
    start += "options";
    for (const std::string& option : header.options) start += " " + encoded(option);
    start += "\n";
    for (const DataFile& file : header.files) {
        start += "file " + encoded(file.name) + " " + std::to_string(file.size) + " " + hex8(file.crc32) + "\n";
    }
    start += std::string(inputs_line) + "\n";
    write_line(start);
}

RecordingWriter::RecordingWriter(const std::filesystem::path& path, const RecordingHeader& header)
    : RecordingWriter(header) {
    // Set before the open: once the other constructor has finished, a throw from this body still
    // runs the destructor, whose finish() then finds a path but no file and writes nowhere.
    path_ = path;
    try {
        file_.emplace(path);
        // The header went into memory before the file was open.
        const std::string header_text = std::move(text_);
        text_.clear();
        // Goes straight to the file, as write_line would add the header to crc_ a second time.
        file_->append(header_text);
    } catch (const files::FileError& error) {
        file_.reset();
        throw RecordingError(error.what());
    }
}

RecordingWriter::~RecordingWriter() {
    if (!finished_) finish(RecordingEnd::aborted);
}

void RecordingWriter::write_line(const std::string& line) {
    crc_ = compression::crc32_of(line, crc_);
    if (failure_) return;
    if (!file_) {
        if (path_.empty()) text_ += line;
        return;
    }
    try {
        file_->append(line);
    } catch (const files::FileError& error) {
        failure_ = error.what();
        file_.reset();
    }
}

void RecordingWriter::write_pending_polls() {
    if (pending_polls_ == 0) return;
    std::string line = "e " + std::to_string((pending_first_ - last_at_).count());
    if (pending_polls_ > 1) {
        line += " " + std::to_string(pending_polls_) + " " + std::to_string((pending_last_ - pending_first_).count());
    }
    write_line(line + "\n");
    last_at_ = pending_last_;
    pending_polls_ = 0;
}

void RecordingWriter::record(const RecordedInput& input) {
    if (finished_) return;
    // A time that runs backwards is raised to the latest one seen, so no gap is negative. While
    // polls are held back that is pending_last_, as last_at_ has not moved yet.
    const milliseconds at = std::max(input.at, pending_polls_ > 0 ? pending_last_ : last_at_);
    if (input.kind == RecordedInput::Kind::no_key) {
        // After polls at 0, 50 and 100 the step is 50; one at 180 writes "e 0 3 100" and opens a
        // new run.
        if (pending_polls_ > 1 && at - pending_last_ != pending_step_) write_pending_polls();
        if (pending_polls_ == 0) {
            pending_first_ = at;
        } else if (pending_polls_ == 1) {
            pending_step_ = at - pending_first_;
        }
        pending_last_ = at;
        ++pending_polls_;
        return;
    }
    write_pending_polls();
    // The value behind the kind becomes the line's letter, so the enumerators need the letters
    // that read_inputs switches on.
    std::string line(1, static_cast<char>(input.kind));
    line += " " + std::to_string((at - last_at_).count());
    switch (input.kind) {
    case RecordedInput::Kind::key: line += " " + encoded(input.key); break;
    case RecordedInput::Kind::wait: line += " " + std::to_string(input.wait_seconds); break;
    case RecordedInput::Kind::clock: {
        const std::int32_t value = input.clock_hundredths;
        if (last_clock_) {
            // From 100 to 130 this gives +30; an unchanged clock gives +0.
            const std::int32_t change = value - *last_clock_;
            line += change < 0 ? " -" + std::to_string(-change) : " +" + std::to_string(change);
        } else {
            line += " " + std::to_string(value);
        }
        last_clock_ = value;
        break;
    }
    case RecordedInput::Kind::no_key:
    case RecordedInput::Kind::break_key: break;
    }
    write_line(line + "\n");
    last_at_ = at;
}

void RecordingWriter::finish(RecordingEnd how) {
    if (finished_) return;
    // Held polls have to go out first, or crc_ and the file would miss them.
    write_pending_polls();
    finished_ = true;
    const std::string end = "end " + std::string(recording_end_word(how)) + " " + hex8(crc_) + "\n";
    write_line(end);
    if (file_) {
        try {
            file_->close();
        } catch (const files::FileError& error) {
            if (!failure_) failure_ = error.what();
        }
        file_.reset();
    }
}

}  // namespace console
