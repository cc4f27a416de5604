#include "editor_common/grid_editor.h"

#include <algorithm>

#include "editor_common/grid_line.h"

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

// The part of the screen over the cells the cursor reaches, the gaps right of and below the last
// of them included.
constexpr int grid_edge = (last_cursor_cell + 1) * cell_pitch;

GridPlace nearest_cell(int x, int y) {
    return {std::clamp(x / cell_pitch, 0, last_cursor_cell), std::clamp(y / cell_pitch, 0, last_cursor_cell)};
}

bool on_grid(int x, int y) { return x >= 0 && y >= 0 && x <= grid_edge && y <= grid_edge; }

// The swatch with its frame.
bool on_swatch(int x, int y) {
    return x >= swatch_left - 1 && x <= swatch_right + 1 && y >= swatch_top - 1 && y <= swatch_bottom + 1;
}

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
        while (const std::optional<console::PointerEvent> event = console_.poll_pointer()) handle_pointer(*event);
        const std::string key = console_.poll_key();
        if (key.empty()) continue;
        // A key ends a drag: the pointer must go down again to go on.
        end_drag();
        handle_key(key);
    }
}

// A press on the grid moves the cursor to its cell; moving on with the pointer down drags. A press
// on the swatch's right half steps to the next code as Tab does, on its left half (or with the
// secondary button) to the previous one as Backspace does.
void GridEditor::handle_pointer(const console::PointerEvent& event) {
    using Kind = console::PointerEvent::Kind;
    switch (event.kind) {
    case Kind::press:
        end_drag();
        if (on_grid(event.x, event.y)) {
            const GridPlace cell = nearest_cell(event.x, event.y);
            drag_ = Drag{{cursor_column_, cursor_row_}, cell, false, event.secondary ? 0 : current_code_};
            place_cursor(cell);
        } else if (pointer_paints() && on_swatch(event.x, event.y)) {
            if (event.secondary || event.x < (swatch_left + swatch_right + 1) / 2) {
                previous_code();
            } else {
                next_code();
            }
        }
        break;
    case Kind::move:
        if (drag_) drag_to(nearest_cell(event.x, event.y));
        break;
    case Kind::release:
        if (drag_) drag_to(nearest_cell(event.x, event.y));
        end_drag();
        break;
    }
}

// Once the pointer has left the cell it went down on, a painting drag paints that cell and every
// cell of the straight line to each new place, the cursor going along as the arrows move it.
void GridEditor::drag_to(GridPlace cell) {
    if (cell == drag_->last) return;
    if (!drag_paints()) {
        place_cursor(cell);
        drag_->last = cell;
        return;
    }
    if (!drag_->moved) {
        drag_->moved = true;
        history_.begin(drag_->cursor_before);
        place_cursor(drag_->last);
        paint(drag_->code);
    }
    const std::vector<GridPlace> passed = line_cells(drag_->last, cell);
    for (std::size_t index = 1; index < passed.size(); ++index) {
        place_cursor(passed[index]);
        paint(drag_->code);
    }
    drag_->last = cell;
}

void GridEditor::end_drag() {
    if (drag_ && drag_->moved) history_.end({cursor_column_, cursor_row_});
    drag_.reset();
}

void GridEditor::place_cursor(GridPlace cell) {
    move_cursor_to(cell, [this] { erase_cursor(); }, [this] { draw_cursor(); });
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
        paint_command(current_code_);
    } else if (key == console::key::del) {
        paint_command(0);
    } else if (key == console::key::tab) {
        next_code();
    } else if (key == console::key::backspace) {
        previous_code();
    } else if (key == undo_key) {
        undo();
    } else if (key == redo_key) {
        redo();
    }
}

void GridEditor::paint_command(int code) {
    history_.begin({cursor_column_, cursor_row_});
    paint(code);
    history_.end({cursor_column_, cursor_row_});
}

void GridEditor::paint(int code) {
    const GridPlace cursor{cursor_column_, cursor_row_};
    history_.record(cursor, grid_[cursor_column_][cursor_row_], static_cast<std::int16_t>(code));
    set_cell(cursor, static_cast<std::int16_t>(code));
    print_codes();
}

void GridEditor::set_cell(GridPlace cell, std::int16_t code) {
    grid_[cell.column][cell.row] = code;
    draw_cell(cell.column, cell.row);
}

// Takes back the last step: its cells get their old codes, drawn anew, and the cursor goes back to
// where it stood before the step, as an arrow key moves it.
void GridEditor::undo() {
    const std::optional<EditStep> step = history_.undo();
    if (!step) return;
    for (auto change = step->changes.rbegin(); change != step->changes.rend(); ++change) {
        set_cell(change->cell, change->before);
    }
    place_cursor(step->cursor_before);
    print_codes();
}

void GridEditor::redo() {
    const std::optional<EditStep> step = history_.redo();
    if (!step) return;
    for (const CellChange& change : step->changes) set_cell(change.cell, change.after);
    place_cursor(step->cursor_after);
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
