#pragma once
// Reads the glyphs that the project draws itself (drawn_glyphs.txt): a line "U+XXXX name" starts
// a glyph, the 16 lines after it are its pixel rows from the top, 8 characters each, '#' for a set
// pixel and '.' for a clear one. Lines starting with ';' and blank lines between glyphs are left out.

#include <filesystem>
#include <map>

#include "console/font/font.h"

namespace console::font_source {

// Raises std::runtime_error, naming the line, when the file cannot be read or a glyph is malformed
// (a short or long row, another character, fewer than 16 rows, a code point given twice).
std::map<char32_t, Glyph> read_drawn_glyphs(const std::filesystem::path& path);

}  // namespace console::font_source
