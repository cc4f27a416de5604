// The screen modes and the drawing of pixels, outlines and filled rectangles into the framebuffer.
// Every rectangle includes both of its corners, whichever is given first, and is clipped to the
// screen.
#include <algorithm>
#include <utility>

#include "console/console.h"

namespace console {

namespace {

constexpr int last_x = screen_width - 1;
constexpr int last_y = screen_height - 1;

std::uint8_t* row_start(Frame& screen, int y) {
    return screen.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
}

// Pixels (x1, y)..(x2, y), clipped to the screen.
void horizontal_line(Frame& screen, int x1, int x2, int y, std::uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < 0 || y > last_y || x2 < 0 || x1 > last_x) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, last_x);
    std::uint8_t* row = row_start(screen, y);
    std::fill(row + x1, row + x2 + 1, colour);
}

// Pixels (x, y1)..(x, y2), clipped to the screen.
void vertical_line(Frame& screen, int x, int y1, int y2, std::uint8_t colour) {
    if (y1 > y2) std::swap(y1, y2);
    if (x < 0 || x > last_x || y2 < 0 || y1 > last_y) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, last_y);
    for (int y = y1; y <= y2; ++y) row_start(screen, y)[x] = colour;
}

}  // namespace

std::uint8_t Console::colour_number(int colour) {
    if (colour == -1) return foreground_colour;
    const auto low_bits = static_cast<std::uint8_t>(static_cast<unsigned>(colour) & 0xFFu);
    return std::min<std::uint8_t>(low_bits, foreground_colour);
}

void Console::require_graphics_mode() const {
    if (!graphics_mode_) raise(message::illegal_function_call);
}

void Console::set_graphics_mode() {
    screen_.fill(0);
    text_cells_.clear();
    graphics_mode_ = true;
    cursor_row_ = 1;
    cursor_column_ = 1;
    screen_changed_ = true;
}

void Console::clear_screen() {
    screen_.fill(0);
    text_cells_.clear();
    cursor_row_ = 1;
    cursor_column_ = 1;
    screen_changed_ = true;
}

void Console::set_pixel(int x, int y, int colour) {
    require_graphics_mode();
    if (colour < -1) raise(message::illegal_function_call);
    if (x < 0 || x > last_x || y < 0 || y > last_y) return;
    put_pixel(x, y, colour_number(colour));
    screen_changed_ = true;
}

void Console::draw_box(int x1, int y1, int x2, int y2, int colour) {
    require_graphics_mode();
    const std::uint8_t number = colour_number(colour);
    // Four lines, each clipped on its own: an outline that runs off the screen keeps its other sides.
    horizontal_line(screen_, x1, x2, y2, number);
    horizontal_line(screen_, x1, x2, y1, number);
    vertical_line(screen_, x2, y1, y2, number);
    vertical_line(screen_, x1, y1, y2, number);
    screen_changed_ = true;
}

void Console::fill_box(int x1, int y1, int x2, int y2, int colour) {
    require_graphics_mode();
    const std::uint8_t number = colour_number(colour);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 < 0 || x1 > last_x || y2 < 0 || y1 > last_y) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, last_x);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, last_y);
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* row = row_start(screen_, y);
        std::fill(row + x1, row + x2 + 1, number);
    }
    text_cells_.cover(x1, y1, x2, y2);
    screen_changed_ = true;
}

}  // namespace console
