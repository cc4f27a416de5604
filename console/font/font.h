#pragma once
// The console's 8 x 16 font: one glyph for every byte value, laid out as code page 437. Each glyph
// is 16 rows from the top; in a row the most significant bit is the leftmost pixel.

#include <array>
#include <cstdint>

namespace console {

using Glyph = std::array<std::uint8_t, 16>;

const std::array<Glyph, 256>& font_glyphs();

}  // namespace console
