#pragma once
// obredit: paints the colour of each pixel of a picture and saves a rectangle of it that starts at
// the top-left pixel, through a region mode in which the cursor marks the rectangle's far corner.

#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "console/console.h"
#include "editor_common/grid_editor.h"

namespace picture_editor {

enum class Mode { painting, region };

class PictureEditor : public editor_common::GridEditor {
public:
    // With a file name the editor opens that picture at the start instead of asking for it.
    explicit PictureEditor(console::Console& console, std::optional<std::string> file = std::nullopt)
        : GridEditor(console), file_to_open_(std::move(file)) {}

    Mode mode() const { return mode_; }
    const std::string& file_name() const { return file_name_; }

private:
    void ask_and_load() override;
    void load();
    void save();
    void draw_corner_dot();
    void erase_corner_dot();
    void enter_region_mode();
    void handle_key(std::string_view key) override;
    bool drag_paints() const override { return mode_ == Mode::painting; }
    bool pointer_paints() const override { return mode_ == Mode::painting; }
    void place_cursor(editor_common::GridPlace cell) override;
    void handle_region_key(std::string_view key);

    std::optional<std::string> file_to_open_;
    std::string file_name_;
    Mode mode_ = Mode::painting;
};

}  // namespace picture_editor
