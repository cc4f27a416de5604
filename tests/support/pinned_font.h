#pragma once
// Holds the console's font against glyphs read from the font files by a route of its own
// (pinned_glyphs.h, written by pin_glyphs.py). The tests that read text back through the console's
// own rendering call `require_pinned_font` first, so a wrong or swapped glyph fails them instead of
// being compared with itself.

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "tests/support/pinned_glyphs.h"

namespace test_support {

// How the console draws `pinned`, or nothing when that is exactly the pinned bitmap: set pixels in
// the foreground colour, all others colour 0.
inline std::optional<std::string> glyph_difference(const PinnedGlyph& pinned) {
    console::HeadlessHost host;
    console::Console console(host, "pinned font");
    console.set_graphics_mode();
    console.locate(1, 1);
    console.print_text(std::string(1, static_cast<char>(pinned.byte)), console::LineEnd::no);
    std::string drawn;
    bool differs = false;
    for (int y = 0; y < console::cell_height; ++y) {
        for (int x = 0; x < console::cell_width; ++x) {
            const bool set = (pinned.rows[static_cast<std::size_t>(y)] >> (7 - x) & 1) != 0;
            const bool lit = console.screen()[static_cast<std::size_t>(y) * console::screen_width +
                                              static_cast<std::size_t>(x)] != 0;
            differs = differs || set != lit;
            drawn += lit ? '#' : '.';
        }
        drawn += '\n';
    }
    if (!differs) return std::nullopt;
    char name[32];
    std::snprintf(name, sizeof name, "byte 0x%02X (U+%04X)", pinned.byte, static_cast<unsigned>(pinned.code_point));
    return std::string("the console draws ") + name + " not as the font files have it:\n" + drawn;
}

// Throws std::logic_error naming the first pinned glyph that the console draws otherwise; checks once.
inline void require_pinned_font() {
    static const std::optional<std::string> difference = [] {
        for (const PinnedGlyph& pinned : pinned_glyphs) {
            if (auto found = glyph_difference(pinned)) return found;
        }
        return std::optional<std::string>{};
    }();
    if (difference) throw std::logic_error(*difference);
}

}  // namespace test_support
