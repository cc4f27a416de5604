#pragma once
// Reads an 8 x 16 Linux console font (PSF version 1 or 2, gzip-compressed) with its Unicode table.

#include <filesystem>
#include <map>

#include "console/font/font.h"

namespace console::font_source {

// The glyph shown for each code point that the font's Unicode table lists on its own (code point
// sequences are left out). Raises std::runtime_error for an unreadable file, a font that is not
// 8 x 16 or one without a Unicode table.
std::map<char32_t, Glyph> read_psf_font(const std::filesystem::path& path);

}  // namespace console::font_source
