#pragma once
// What the level editor and the picture editor have in common: a 49 x 49 grid of codes (tile codes
// or colour numbers, both shown in the colour of that number) drawn as squares of 10 x 10 pixels,
// a cursor moved over the grid, the colour swatch, the status line, the painting keys, and a key
// loop that polls the keyboard and hands every key to the editor.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "editor_common/edit_history.h"

namespace editor_common {

inline constexpr int grid_size = 49;
// The cursor stays on cells 0..47; column and row 48 keep what the file gave them.
inline constexpr int last_cursor_cell = 47;
inline constexpr int cell_pitch = 10;
inline constexpr int code_count = 16;
// Where both editors ask their questions: row 10 of the text grid, from column 62.
inline constexpr int prompt_row = 10;
inline constexpr int prompt_column = 62;

// Undo and redo: Ctrl+Z, and Ctrl+Y (the keyboard gives Ctrl+Shift+Z the same text).
inline constexpr std::string_view undo_key = "\x1a";
inline constexpr std::string_view redo_key = "\x19";

// grid[x][y]: x is the column, y the row.
using Grid = std::array<std::array<std::int16_t, grid_size>, grid_size>;

class GridEditor {
public:
    explicit GridEditor(console::Console& console) : console_(console) {}
    virtual ~GridEditor() = default;
    GridEditor(const GridEditor&) = delete;
    GridEditor& operator=(const GridEditor&) = delete;

    // Opens the screen, lets the editor ask its question and load its file, shows the cursor and
    // the frame, and runs the key loop until the program ends from a key.
    [[noreturn]] void run();

    const Grid& grid() const { return grid_; }
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    int current_code() const { return current_code_; }
    const EditHistory& history() const { return history_; }

protected:
    // What the editor asks at the start, with the cursor at (0, 0), and the file it loads.
    virtual void ask_and_load() = 0;
    virtual void handle_key(std::string_view key) = 0;
    // Whether a drag with the pointer down paints the cells it passes; otherwise the cursor only
    // follows it.
    virtual bool drag_paints() const { return false; }
    // Whether the swatch and the painting commands listen to the pointer now.
    virtual bool pointer_paints() const { return true; }
    // Moves the cursor to the cell, erasing and drawing it as an arrow key does.
    virtual void place_cursor(GridPlace cell);

    // Moves the cursor one cell for an arrow key, between `erase` and `draw`; an arrow at the edge
    // of its range does nothing at all. Returns whether the key was an arrow key.
    template <typename Erase, typename Draw>
    bool move_cursor(std::string_view key, Erase erase, Draw draw);

    // The painting keys, in this order: End ends the program; the arrows move the cursor; Enter
    // paints the current code, Delete code 0; Tab and Backspace step the current code; Ctrl+Z and
    // Ctrl+Y undo and redo. Any other key is ignored.
    void handle_painting_key(std::string_view key);
    // Moves the cursor to `cell` unless it is there already; the erase and draw are `erase` and
    // `draw`, as for the arrows.
    template <typename Erase, typename Draw>
    void move_cursor_to(GridPlace cell, Erase erase, Draw draw);

    void draw_cell(int x, int y);
    void draw_cursor();
    void erase_cursor();
    void print_position();  // status line from column 62: cursor column and row
    void print_codes();     // status line from column 72: code under the cursor and current code
    void draw_frame();      // swatch frame and separator line

    int cursor_x() const { return cursor_column_ * cell_pitch; }
    int cursor_y() const { return cursor_row_ * cell_pitch; }

    console::Console& console_;
    Grid grid_{};
    int cursor_column_ = 0;
    int cursor_row_ = 0;
    int current_code_ = 0;

private:
    // Polls the keyboard and the pointer for ever and hands each key to handle_key, each pointer
    // event to handle_pointer.
    [[noreturn]] void key_loop();
    void handle_pointer(const console::PointerEvent& event);
    void drag_to(GridPlace cell);
    void end_drag();
    void paint_command(int code);  // Enter or Delete: one undo step
    void paint(int code);  // the cursor cell gets `code`
    void set_cell(GridPlace cell, std::int16_t code);
    void undo();
    void redo();
    void next_code();      // Tab
    void previous_code();  // Backspace
    void show_code();

    EditHistory history_;
    // The pointer held down on the grid: the cell it was last over, whether it has left the cell
    // it went down on (the drag paints from then on), and the code it paints.
    struct Drag {
        GridPlace cursor_before;  // where the cursor stood before the press moved it
        GridPlace last;
        bool moved = false;
        int code = 0;
    };
    std::optional<Drag> drag_;
};

template <typename Erase, typename Draw>
void GridEditor::move_cursor_to(GridPlace cell, Erase erase, Draw draw) {
    if (cell == GridPlace{cursor_column_, cursor_row_}) return;
    erase();
    cursor_column_ = cell.column;
    cursor_row_ = cell.row;
    draw();
}

template <typename Erase, typename Draw>
bool GridEditor::move_cursor(std::string_view key, Erase erase, Draw draw) {
    int column = cursor_column_;
    int row = cursor_row_;
    if (key == console::key::left) {
        --column;
    } else if (key == console::key::right) {
        ++column;
    } else if (key == console::key::up) {
        --row;
    } else if (key == console::key::down) {
        ++row;
    } else {
        return false;
    }
    if (column < 0 || column > last_cursor_cell || row < 0 || row > last_cursor_cell) return true;
    erase();
    cursor_column_ = column;
    cursor_row_ = row;
    draw();
    return true;
}

}  // namespace editor_common
