// Handing out a recording's inputs in order.
#include "console/recording/recording_file.h"

namespace console {

using std::chrono::milliseconds;

// The pointer leads into current_, which the next peek() overwrites.
const RecordedInput* RecordingReplay::peek() {
    if (line_ >= recording_.lines.size()) return nullptr;
    const RecordingLine& line = recording_.lines[line_];
    current_ = line.first;
    if (line.count > 1) {
        // Spreads the polls evenly from 0 to span: count 3 and span 100 give 0, 50 and 100.
        // Multiplying before dividing keeps the milliseconds.
        current_.at += milliseconds(line.span.count() * within_line_ / (line.count - 1));
    }
    return &current_;
}

void RecordingReplay::advance() {
    if (line_ >= recording_.lines.size()) return;
    // A line with count 1 is left at once.
    if (++within_line_ >= recording_.lines[line_].count) {
        within_line_ = 0;
        ++line_;
    }
}

std::string RecordingReplay::where() const {
    if (line_ >= recording_.lines.size()) return "the end of the recording";
    return "line " + std::to_string(recording_.lines[line_].line_number);
}

}  // namespace console
