#include "picture_editor/picture_editor.h"

#include "editor_common/kept_save.h"
#include "formats/picture_file.h"

namespace picture_editor {

using editor_common::cell_pitch;
using editor_common::prompt_column;
using editor_common::prompt_row;

namespace {

constexpr int corner_dot_colour = 14;

}  // namespace

// An empty file name starts with the empty grid.
void PictureEditor::ask_and_load() {
    if (file_to_open_) {
        file_name_ = *file_to_open_;
    } else {
        console_.locate(prompt_row, prompt_column);
        file_name_ = console_.line_input("", 0);
    }
    if (!file_name_.empty()) load();
}

// The picture's own size; pixels outside it stay 0 and are not drawn. The reader rejects a picture
// larger than the grid before any pixel is taken.
void PictureEditor::load() {
    console::BinaryFile file = console::open_binary(file_name_);
    const formats::Picture picture = formats::read_picture(file, formats::picture_editor_max_index);
    file.close_file();
    for (int x = 0; x < picture.columns(); ++x) {
        for (int y = 0; y < picture.rows(); ++y) {
            grid_[x][y] = picture.pixel(x, y);
            draw_cell(x, y);
        }
    }
}

// Writes the rectangle from pixel (0, 0) to one beyond the cursor cell in both directions, under
// a name asked now; an empty name writes nothing.
void PictureEditor::save() {
    const int width = cursor_column_ + 1;
    const int height = cursor_row_ + 1;
    console_.locate(prompt_row, prompt_column);
    file_name_ = console_.line_input("", 0);
    if (!file_name_.empty()) {
        formats::Picture picture(width, height);
        for (int x = 0; x <= width; ++x) {
            for (int y = 0; y <= height; ++y) picture.set_pixel(x, y, grid_[x][y]);
        }
        const auto backup = editor_common::keep_older_file(file_name_, formats::picture_bytes(picture));
        console::BinaryFile file = console::open_binary(file_name_);
        formats::write_picture(file, picture);
        file.close_file();
        console_.show_notice(editor_common::saved_notice(file_name_, backup));
    }
    mode_ = Mode::painting;
    draw_cursor();
}

// The dot sits on the gap point at the bottom right corner of the cursor cell.
void PictureEditor::draw_corner_dot() {
    print_position();
    const int x = cursor_x() + cell_pitch;
    const int y = cursor_y() + cell_pitch;
    console_.draw_box(x, y, x, y, corner_dot_colour);
}

void PictureEditor::erase_corner_dot() {
    const int x = cursor_x() + cell_pitch;
    const int y = cursor_y() + cell_pitch;
    console_.draw_box(x, y, x, y, 0);
}

void PictureEditor::enter_region_mode() {
    mode_ = Mode::region;
    erase_cursor();
    draw_corner_dot();
}

// In region mode the pointer moves the corner dot as the arrows do.
void PictureEditor::place_cursor(editor_common::GridPlace cell) {
    if (mode_ == Mode::region) {
        move_cursor_to(cell, [this] { erase_corner_dot(); }, [this] { draw_corner_dot(); });
    } else {
        GridEditor::place_cursor(cell);
    }
}

void PictureEditor::handle_key(std::string_view key) {
    if (console::lower_case(key) == "s") {
        enter_region_mode();
    } else if (mode_ == Mode::region) {
        handle_region_key(key);
    } else {
        handle_painting_key(key);
    }
}

// Region mode is left only by saving; End, Delete, Tab and Backspace do nothing here.
void PictureEditor::handle_region_key(std::string_view key) {
    if (move_cursor(key, [this] { erase_corner_dot(); }, [this] { draw_corner_dot(); })) {
    } else if (key == console::key::enter) {
        save();
    }
}

}  // namespace picture_editor
