// obredit in a window.
#include "console/hosts/sdl_main.h"
#include "editor_common/gamepad_buttons.h"
#include "picture_editor/picture_editor.h"

int main() {
    return console::run_in_window(
        "obredit", [](console::Console& console) { picture_editor::PictureEditor(console).run(); },
        editor_common::gamepad_buttons);
}
