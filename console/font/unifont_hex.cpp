/*
 * Decodes a text file of glyph lines into a map from code point to 8 x 16 glyph. A line is checked
 * and decoded on its own, and one that fails a check is dropped without an error, while a file
 * that cannot be opened or read raises one.
 */
#include "console/font/unifont_hex.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace console::font_source {

namespace {

constexpr std::size_t narrow_glyph_digits = 32;

int hex_digit(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    return -1;
}

}  // namespace

std::map<char32_t, Glyph> read_unifont_hex(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    std::map<char32_t, Glyph> glyphs;
    std::string line;
    while (std::getline(file, line)) {
        // After a CR LF line end the CR is still here; counted as a 33rd digit, it would get the
        // line skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.size() - colon - 1 != narrow_glyph_digits) continue;
        char32_t code_point = 0;
        bool valid = colon > 0;
        for (std::size_t index = 0; index < colon && valid; ++index) {
            const int digit = hex_digit(line[index]);
            valid = digit >= 0;
            // Four bits a digit: "0041" goes 0, 0, 4, 0x41. A bad digit spoils the value, but
            // `valid` then ends the loop and keeps the line out of the map.
            code_point = code_point << 4 | static_cast<char32_t>(digit);
        }
        Glyph glyph{};
        for (std::size_t row = 0; row < glyph.size() && valid; ++row) {
            const int high = hex_digit(line[colon + 1 + 2 * row]);
            const int low = hex_digit(line[colon + 2 + 2 * row]);
            valid = high >= 0 && low >= 0;
            glyph[row] = static_cast<std::uint8_t>(high << 4 | low);
        }
        // For a code point listed twice, emplace keeps the first glyph.
        if (valid) glyphs.emplace(code_point, glyph);
    }
    if (file.bad()) throw std::runtime_error("cannot read " + path.string());
    return glyphs;
}

}  // namespace console::font_source
