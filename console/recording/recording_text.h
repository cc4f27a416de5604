#pragma once
// What the reader and the writer of recordings share: the words and encodings of the format.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/recording/recording_file.h"

namespace console::recording_text {

inline constexpr std::string_view inputs_line = "inputs";

inline constexpr std::array end_words{
    std::pair{RecordingEnd::program_end, std::string_view("end")},
    std::pair{RecordingEnd::window_closed, std::string_view("closed")},
    std::pair{RecordingEnd::break_key, std::string_view("break")},
    std::pair{RecordingEnd::fatal_error, std::string_view("fatal")},
    std::pair{RecordingEnd::replay_stopped, std::string_view("stopped")},
    std::pair{RecordingEnd::replay_finished, std::string_view("finished")},
    std::pair{RecordingEnd::cut, std::string_view("cut")},
    std::pair{RecordingEnd::aborted, std::string_view("aborted")},
};

// Bytes from 33 to 126 stand for themselves, except '%'; every other byte is %XX.
std::string encoded(std::string_view text);

// Eight lower-case hexadecimal digits.
std::string hex8(std::uint32_t value);

}  // namespace console::recording_text
