#include "editor_common/grid_editor.h"

namespace editor_common {

namespace {

constexpr int cursor_colour = 12;
constexpr int frame_colour = 15;
constexpr int status_row = 8;
constexpr int position_column = 62;
constexpr int codes_column = 72;

// The swatch inside its frame, right of the separator line.
constexpr int swatch_left = 490;
constexpr int swatch_top = 20;
constexpr int swatch_right = 600;
constexpr int swatch_bottom = 60;
constexpr int separator_x = 481;

}  // namespace

void GridEditor::run() {
    console_.clear_screen();
    console_.set_graphics_mode();
    cursor_column_ = 0;
    cursor_row_ = 0;
    ask_and_load();
    draw_cursor();
    draw_frame();
    key_loop();
}

void GridEditor::key_loop() {
    for (;;) {
        const std::string key = console_.poll_key();
        if (!key.empty()) handle_key(key);
    }
}

void GridEditor::draw_cell(int x, int y) {
    const int left = x * cell_pitch;
    const int top = y * cell_pitch;
    console_.fill_box(left + 1, top + 1, left + cell_pitch - 1, top + cell_pitch - 1, grid_[x][y]);
}

// The outline runs on the black gaps around the cell, so drawing it in black removes it.
void GridEditor::draw_cursor() {
    console_.draw_box(cursor_x(), cursor_y(), cursor_x() + cell_pitch, cursor_y() + cell_pitch, cursor_colour);
    print_position();
    print_codes();
}

void GridEditor::erase_cursor() {
    console_.draw_box(cursor_x(), cursor_y(), cursor_x() + cell_pitch, cursor_y() + cell_pitch, 0);
}

// The numbers are rewritten in place without blanking first.
void GridEditor::print_position() {
    console_.locate(status_row, position_column);
    console_.print_number(cursor_column_, console::LineEnd::no);
    console_.print_number(cursor_row_, console::LineEnd::yes);
}

void GridEditor::print_codes() {
    console_.locate(status_row, codes_column);
    console_.print_number(grid_[cursor_column_][cursor_row_], console::LineEnd::no);
    console_.print_number(current_code_, console::LineEnd::yes);
}

void GridEditor::handle_painting_key(std::string_view key) {
    if (key == console::key::end) {
        console_.end_program();
    } else if (move_cursor(key, [this] { erase_cursor(); }, [this] { draw_cursor(); })) {
    } else if (key == console::key::enter) {
        paint(current_code_);
    } else if (key == console::key::del) {
        paint(0);
    } else if (key == console::key::tab) {
        next_code();
    } else if (key == console::key::backspace) {
        previous_code();
    }
}

void GridEditor::paint(int code) {
    grid_[cursor_column_][cursor_row_] = static_cast<std::int16_t>(code);
    draw_cell(cursor_column_, cursor_row_);
    print_codes();
}

void GridEditor::next_code() {
    current_code_ = (current_code_ + 1) % code_count;
    show_code();
}

void GridEditor::previous_code() {
    current_code_ = (current_code_ + code_count - 1) % code_count;
    show_code();
}

void GridEditor::show_code() {
    console_.fill_box(swatch_left, swatch_top, swatch_right, swatch_bottom, current_code_);
    print_codes();
}

void GridEditor::draw_frame() {
    console_.draw_box(swatch_left - 1, swatch_top - 1, swatch_right + 1, swatch_bottom + 1, frame_colour);
    console_.draw_box(separator_x, 0, separator_x, console::screen_height, frame_colour);
}

}  // namespace editor_common
