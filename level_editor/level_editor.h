#pragma once
// kvedit: paints the tile code of each cell of a level and saves the level with its title.

#include <optional>
#include <string>
#include <string_view>

#include "console/files/binary_file.h"
#include "console/console.h"
#include "editor_common/grid_editor.h"

namespace level_editor {

class LevelEditor : public editor_common::GridEditor {
public:
    // With a level number (1 to 99) the editor opens that level at the start instead of asking.
    explicit LevelEditor(console::Console& console, std::optional<int> level = std::nullopt)
        : GridEditor(console), level_to_open_(level) {}

    const console::Text16& title() const { return title_; }
    const std::string& level_number_text() const { return level_number_text_; }

private:
    void ask_and_load() override;
    void ask_level_number();
    void load();
    void save();
    void handle_key(std::string_view key) override;
    std::string level_file_name() const;

    std::optional<int> level_to_open_;
    console::Text16 title_{};
    std::string level_number_text_;
};

// Whether an answer to the level number prompt is taken: its number lies in 1..99 and, since the
// answer becomes part of a file name, it holds no path separator and no NUL byte.
bool is_level_number_answer(std::string_view answer);

}  // namespace level_editor
