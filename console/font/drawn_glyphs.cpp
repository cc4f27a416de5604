/*
 * Turns a text file of glyph drawings into a map from code point to 16 row bytes.
 * read_drawn_glyphs fetches and counts the lines, code_point_of parses the line that starts a
 * glyph and row_of each row after it. Both are handed the file name and line number ready-made, so
 * that their errors name the place.
 */
#include "console/font/drawn_glyphs.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace console::font_source {

namespace {

constexpr std::size_t glyph_width = 8;

bool left_out(const std::string& line) { return line.empty() || line.front() == ';'; }

// The code point of a "U+XXXX name" line; raises for anything else.
char32_t code_point_of(const std::string& line, const std::string& where) {
    if (line.size() < 6 || line.compare(0, 2, "U+") != 0) {
        throw std::runtime_error(where + ": expected a line \"U+XXXX name\", found \"" + line + "\"");
    }
    std::size_t digits = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(line.substr(2), &digits, 16);
    } catch (const std::exception&) {
        digits = 0;
    }
    // The index just past the digits: "U+2588 full block" has 4 digits, so end is 6, where a space
    // or the line's end must follow. A failed parse leaves digits at 0, which the check below
    // refuses.
    const std::size_t end = 2 + digits;
    if (digits < 4 || digits > 6 || value > 0x10FFFF || (end < line.size() && line[end] != ' ')) {
        throw std::runtime_error(where + ": \"" + line + "\" does not start with a code point U+XXXX");
    }
    return static_cast<char32_t>(value);
}

std::uint8_t row_of(const std::string& line, const std::string& where) {
    if (line.size() != glyph_width) {
        throw std::runtime_error(where + ": a pixel row has 8 characters, \"" + line + "\" has " +
                                 std::to_string(line.size()));
    }
    unsigned row = 0;
    for (const char pixel : line) {
        if (pixel != '#' && pixel != '.') {
            throw std::runtime_error(where + ": a pixel row holds only '#' and '.', not \"" + line + "\"");
        }
        // The first character ends up in the highest bit: "#......#" gives 0x81.
        row = row << 1 | (pixel == '#' ? 1U : 0U);
    }
    return static_cast<std::uint8_t>(row);
}

}  // namespace

std::map<char32_t, Glyph> read_drawn_glyphs(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    std::map<char32_t, Glyph> glyphs;
    std::string line;
    int line_number = 0;
    const auto where = [&] { return path.string() + ":" + std::to_string(line_number); };
    const auto next_line = [&] {
        if (!std::getline(file, line)) return false;
        ++line_number;
        // A file with CRLF line ends would otherwise give rows of 9 characters.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    while (next_line()) {
        if (left_out(line)) continue;
        const char32_t code_point = code_point_of(line, where());
        Glyph glyph{};
        // No line is skipped inside a glyph, so a blank or ';' line there fails in row_of.
        for (std::uint8_t& row : glyph) {
            if (!next_line()) throw std::runtime_error(where() + ": the glyph ends before its 16th row");
            row = row_of(line, where());
        }
        if (!glyphs.emplace(code_point, glyph).second) {
            throw std::runtime_error(where() + ": a second glyph for the same code point");
        }
    }
    if (file.bad()) throw std::runtime_error("cannot read " + path.string());
    return glyphs;
}

}  // namespace console::font_source
