#pragma once
// Reads the 8 x 16 glyphs of a GNU Unifont .hex file ("XXXX:" and 32 hexadecimal digits per line);
// the 16 x 16 glyphs are left out.

#include <filesystem>
#include <map>

#include "console/font/font.h"

namespace console::font_source {

// Raises std::runtime_error when the file cannot be read.
std::map<char32_t, Glyph> read_unifont_hex(const std::filesystem::path& path);

}  // namespace console::font_source
