// kvedit in a window.
#include "console/hosts/sdl_main.h"
#include "editor_common/gamepad_buttons.h"
#include "level_editor/level_editor.h"

int main() {
    return console::run_in_window(
        "kvedit", [](console::Console& console) { level_editor::LevelEditor(console).run(); },
        editor_common::gamepad_buttons);
}
