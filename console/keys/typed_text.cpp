#include "console/keys/typed_text.h"

#include <cstdint>
#include <optional>

#include "console/font/cp437_unicode.h"

namespace console {
namespace {

std::optional<char> cp437_byte(char32_t character) {
    if (character >= 0x20 && character <= 0x7E) return static_cast<char>(character);
    // The symbols that the font shows for bytes 1 to 31 and 127 are never typed as such.
    for (std::size_t byte = 0x80; byte < cp437_unicode.size(); ++byte) {
        if (cp437_unicode[byte] == character) return static_cast<char>(byte);
    }
    return std::nullopt;
}

// Decodes the character that starts at `position` and moves past it; a malformed sequence gives
// nullopt and moves past its first byte.
std::optional<char32_t> next_character(std::string_view utf8, std::size_t& position) {
    const auto lead = static_cast<unsigned char>(utf8[position++]);
    if (lead < 0x80) return lead;
    int continuation_bytes = 0;
    char32_t character = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation_bytes = 1;
        character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation_bytes = 2;
        character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation_bytes = 3;
        character = lead & 0x07;
    } else {
        return std::nullopt;
    }
    std::size_t end = position + static_cast<std::size_t>(continuation_bytes);
    if (end > utf8.size()) return std::nullopt;
    for (std::size_t i = position; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        character = (character << 6) | (byte & 0x3F);
    }
    position = end;
    return character;
}

}  // namespace

std::string utf8_to_cp437(std::string_view utf8) {
    std::string bytes;
    std::size_t position = 0;
    while (position < utf8.size()) {
        if (const auto character = next_character(utf8, position)) {
            if (const auto byte = cp437_byte(*character)) bytes += *byte;
        }
    }
    return bytes;
}

}  // namespace console
