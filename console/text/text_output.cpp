// Text output on the 80 x 30 grid of 8 x 16 cells: characters drawn opaque (glyph in the
// foreground colour on colour 0), wrapping after column 80, the scrolling text area of rows 1 to 29
// and the control codes.
#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/font/font.h"

namespace console {

namespace {

constexpr int text_area_rows = text_rows - 1;  // row 30 never scrolls
constexpr int tab_width = 8;

namespace control {
constexpr unsigned char bell = 7;
constexpr unsigned char tab = 9;
constexpr unsigned char line_feed = 10;
constexpr unsigned char home = 11;
constexpr unsigned char form_feed = 12;
constexpr unsigned char carriage_return = 13;
constexpr unsigned char cursor_right = 28;
constexpr unsigned char cursor_left = 29;
constexpr unsigned char cursor_up = 30;
constexpr unsigned char cursor_down = 31;
}  // namespace control

std::uint8_t* pixel_row(Frame& screen, int y) { return screen.data() + static_cast<std::ptrdiff_t>(y) * screen_width; }

}  // namespace

void Console::locate(int row, int column) {
    if (row < 1 || row > text_rows || column < 1 || column > text_columns) raise(message::illegal_function_call);
    cursor_row_ = row;
    cursor_column_ = column;
}

void Console::print_text(std::string_view text, LineEnd line_end) {
    // An item that does not fit in the rest of the row starts on the next one, unless it already
    // starts a row.
    const auto room = static_cast<std::size_t>(text_columns - cursor_column_ + 1);
    if (text.size() > room && cursor_column_ != 1) this->line_end();

    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        switch (byte) {
        case control::bell: beep(); break;
        case control::tab:
            do draw_character(' ');
            while ((cursor_column_ - 1) % tab_width != 0);
            break;
        case control::line_feed:
        case control::carriage_return: this->line_end(); break;
        case control::home:
            cursor_row_ = 1;
            cursor_column_ = 1;
            break;
        case control::form_feed:
            clear_text_rows(1, text_area_rows);
            cursor_row_ = 1;
            cursor_column_ = 1;
            break;
        // The cursor moves stop at the edges of the grid.
        case control::cursor_right: cursor_column_ = std::min(cursor_column_ + 1, text_columns); break;
        case control::cursor_left: cursor_column_ = std::max(cursor_column_ - 1, 1); break;
        case control::cursor_up: cursor_row_ = std::max(cursor_row_ - 1, 1); break;
        case control::cursor_down: cursor_row_ = std::min(cursor_row_ + 1, text_rows); break;
        default: draw_character(byte); break;
        }
    }
    if (line_end == LineEnd::yes) this->line_end();
}

void Console::print_number(double number, LineEnd line_end) { print_text(format_number(number) + " ", line_end); }

// Draws the byte's glyph in the cell at the cursor and advances it, to the next row after column 80.
void Console::draw_character(unsigned char byte) {
    draw_glyph(cursor_row_, cursor_column_, byte);
    if (++cursor_column_ > text_columns) line_end();
}

void Console::draw_glyph(int row, int column, unsigned char byte) {
    const Glyph& glyph = font_glyphs()[byte];
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    for (int y = 0; y < cell_height; ++y) {
        std::uint8_t* pixels = pixel_row(screen_, top + y) + left;
        const unsigned bits = glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < cell_width; ++x) {
            pixels[x] = (bits & (0x80u >> x)) != 0 ? foreground_colour : 0;
        }
    }
    text_cells_.put(row, column, byte);
    screen_changed_ = true;
}

void Console::line_end() {
    if (cursor_row_ >= text_area_rows) {
        scroll_text_area();
        cursor_row_ = text_area_rows;
    } else {
        ++cursor_row_;
    }
    cursor_column_ = 1;
}

// Rows 2 to 29 move up one row and row 29 becomes blank; row 30 stays where it is.
void Console::scroll_text_area() {
    const auto row_bytes = static_cast<std::size_t>(screen_width) * cell_height;
    std::memmove(pixel_row(screen_, 0), pixel_row(screen_, cell_height), row_bytes * (text_area_rows - 1));
    text_cells_.scroll_up(text_area_rows);
    clear_text_rows(text_area_rows, text_area_rows);
}

void Console::clear_text_rows(int first_row, int last_row) {
    std::fill(pixel_row(screen_, (first_row - 1) * cell_height), pixel_row(screen_, last_row * cell_height), 0);
    text_cells_.clear_rows(first_row, last_row);
    screen_changed_ = true;
}

}  // namespace console
