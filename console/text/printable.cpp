/*
 * Escapes the text byte by byte, so a UTF-8 character beyond ASCII comes out as several \xHH
 * groups.
 */
#include "console/text/printable.h"

namespace console {

std::string printable(std::string_view text) {
    static constexpr std::string_view hex_digits = "0123456789abcdef";
    std::string safe;
    safe.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        // Doubled so that a literal \x1b in the input stays distinct from an escaped byte 0x1b.
        if (byte == '\\') {
            safe += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            safe += character;
        } else {
            safe += "\\x";
            safe += hex_digits[byte >> 4];
            safe += hex_digits[byte & 0x0f];
        }
    }
    return safe;
}

}  // namespace console
