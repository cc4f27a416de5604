#pragma once
// Reads text back from a frame: every cell of the 80 x 30 text grid is compared with the console's
// own rendering of each byte, so a test can ask what a row shows instead of checking pixels. That
// rendering is first held against the pinned glyphs of the font files, so a wrong font fails.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "tests/support/pinned_font.h"

namespace console::testing {

class ScreenText {
public:
    // Renders every drawable byte once through a console on a headless host.
    ScreenText() {
        test_support::require_pinned_font();
        HeadlessHost host;
        Console console(host, "glyphs");
        console.set_graphics_mode();
        for (int byte = 0; byte < 256; ++byte) {
            if (is_control_code(byte)) continue;
            console.locate(1, 1);
            console.print_text(std::string(1, static_cast<char>(byte)), LineEnd::no);
            glyphs_[static_cast<std::size_t>(byte)] = cell(console.screen(), 1, 1);
        }
    }

    // The bytes shown in `length` cells from (row, column), counted from 1. A cell that shows no
    // glyph exactly (other colours, a half-drawn picture) reads as NUL; a blank cell as ' '.
    std::string text_at(const Frame& frame, int row, int column, int length) const {
        std::string text;
        for (int index = 0; index < length; ++index) text += byte_at(frame, row, column + index);
        return text;
    }

    // The whole row without the blanks at its end.
    std::string row_text(const Frame& frame, int row) const {
        std::string text = text_at(frame, row, 1, text_columns);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

private:
    using Cell = std::array<std::uint8_t, cell_width * cell_height>;

    static bool is_control_code(int byte) {
        return byte == 7 || byte == 9 || byte == 10 || byte == 11 || byte == 12 || byte == 13 ||
               (byte >= 28 && byte <= 31);
    }

    static Cell cell(const Frame& frame, int row, int column) {
        Cell pixels{};
        for (int y = 0; y < cell_height; ++y) {
            for (int x = 0; x < cell_width; ++x) {
                const int screen_x = (column - 1) * cell_width + x;
                const int screen_y = (row - 1) * cell_height + y;
                pixels[static_cast<std::size_t>(y * cell_width + x)] =
                    frame[static_cast<std::size_t>(screen_y) * screen_width + static_cast<std::size_t>(screen_x)];
            }
        }
        return pixels;
    }

    char byte_at(const Frame& frame, int row, int column) const {
        if (row < 1 || row > text_rows || column < 1 || column > text_columns) return '\0';
        const Cell shown = cell(frame, row, column);
        // Printable ASCII first, so that a blank reads as ' ' and not as one of the other blank glyphs.
        for (int byte = 32; byte < 127; ++byte) {
            if (glyphs_[static_cast<std::size_t>(byte)] == shown) return static_cast<char>(byte);
        }
        for (int byte = 0; byte < 256; ++byte) {
            if (glyphs_[static_cast<std::size_t>(byte)] == shown) return static_cast<char>(byte);
        }
        return '\0';
    }

    std::array<std::optional<Cell>, 256> glyphs_{};
};

// The shared reader, built on first use.
inline const ScreenText& screen_text() {
    static const ScreenText reader;
    return reader;
}

inline std::string text_at(const Frame& frame, int row, int column, int length) {
    return screen_text().text_at(frame, row, column, length);
}

inline std::string row_text(const Frame& frame, int row) { return screen_text().row_text(frame, row); }

}  // namespace console::testing
