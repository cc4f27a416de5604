/*
 * Encodes texts and checksums for the recording format and finds the word for the way a recording
 * ended.
 */
#include "console/recording/recording_text.h"

#include <cstdio>

namespace console::recording_text {

std::string encoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte > 32 && byte < 127 && byte != '%') {
            out += character;
        } else {
            out += '%';
            // The high half comes first: a blank, 0x20, becomes %20.
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string hex8(std::uint32_t value) {
    // Eight digits and the closing NUL.
    std::array<char, 9> text{};
    std::snprintf(text.data(), text.size(), "%08x", value);
    return text.data();
}

}  // namespace console::recording_text

namespace console {

std::string_view recording_end_word(RecordingEnd how) {
    for (const auto& [end, word] : recording_text::end_words) {
        if (end == how) return word;
    }
    // Reached for a value that end_words does not list.
    return "aborted";
}

}  // namespace console
