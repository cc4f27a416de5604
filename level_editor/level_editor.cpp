/*
 * Loads a level file into the editor's grid and title and writes them back under a number that is
 * asked for again at each save. The number is kept as text, and loading and saving both build the
 * file name from it, so a typed answer is checked before it is used. Saving deals with the older
 * file before it opens the target for writing. Keys other than the save key go on to the painting
 * code.
 */
#include "level_editor/level_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "console/files/numbers.h"
#include "editor_common/kept_save.h"
#include "formats/level_file.h"

namespace level_editor {

using editor_common::grid_size;
using editor_common::prompt_column;
using editor_common::prompt_row;

static_assert(std::is_same_v<editor_common::Grid, formats::EditorCells>, "the grid is what a level file holds");

namespace {

using formats::highest_level;
using formats::lowest_level;
// Blanks that take a prompt off the screen after its answer.
constexpr int level_prompt_blanks = 14;
constexpr int title_prompt_blanks = 18;
constexpr int title_length = 16;

}  // namespace

bool is_level_number_answer(std::string_view answer) {
    // The answer becomes part of a file name, so path separators and null characters are refused.
    // The explicit length 3 keeps the null in the searched set; without it the view would end
    // before it.
    if (answer.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    const double value = console::number_value(answer);
    // The number is held as a single real; one too large for that counts as out of range.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return false;
    // Fractions within the range pass, such as 2.5, and the limits are compared after rounding to
    // single precision: 99.000001 becomes 99 and is accepted.
    const float level = static_cast<float>(value);
    return level >= lowest_level && level <= highest_level;
}

void LevelEditor::ask_and_load() {
    if (level_to_open_) {
        level_number_text_ = std::to_string(*level_to_open_);
    } else {
        ask_level_number();
    }
    load();
}

void LevelEditor::ask_level_number() {
    // The blanks are printed before the answer is checked, so a refused answer is gone from the
    // screen when the prompt returns.
    do {
        console_.locate(prompt_row, prompt_column);
        level_number_text_ = console_.line_input(console_.text(console::Text::level_prompt), 0);
        console_.locate(prompt_row, prompt_column);
        console_.print_text(console::spaces(level_prompt_blanks), console::LineEnd::yes);
    } while (!is_level_number_answer(level_number_text_));
}

std::string LevelEditor::level_file_name() const { return formats::level_file_name(level_number_text_); }

// Always 49 x 49 cells, whatever the header says.
void LevelEditor::load() {
    console::BinaryFile file = console::open_binary(level_file_name());
    const formats::EditorLevel level = formats::read_editor_level(file);
    file.close_file();
    grid_ = level.cells;
    title_ = level.title;
    for (int x = 0; x < grid_size; ++x) {
        for (int y = 0; y < grid_size; ++y) draw_cell(x, y);
    }
}

void LevelEditor::save() {
    console_.locate(prompt_row, prompt_column);
    console_.print_text(console::spaces(level_prompt_blanks), console::LineEnd::yes);
    console_.locate(prompt_row, prompt_column);
    const std::string typed_title = console_.line_input(console_.text(console::Text::title_prompt), title_length);
    std::copy_n(typed_title.begin(), title_length, title_.begin());
    console_.locate(prompt_row, prompt_column);
    console_.print_text(console::spaces(title_prompt_blanks), console::LineEnd::yes);
    // Replaces the number the level was loaded under, so a level can be saved as another one and
    // later uses of the file name follow the new number.
    ask_level_number();

    const formats::EditorLevel level{grid_, title_};
    const std::string name = level_file_name();
    // Must run before the target is opened for writing, while the older file of that name still
    // has its content.
    const auto backup = editor_common::keep_older_file(name, formats::editor_level_bytes(level));
    console::BinaryFile file = console::open_binary(name);
    formats::write_editor_level(file, level);
    file.close_file();
    console_.show_notice(editor_common::saved_notice(name, backup));
    draw_cursor();
}

// "s" saves; every other key goes to the painting keys.
void LevelEditor::handle_key(std::string_view key) {
    if (console::lower_case(key) == "s") {
        save();
    } else {
        handle_painting_key(key);
    }
}

}  // namespace level_editor
