// kvaplin: the game in an SDL2 window.

#include "console/hosts/sdl_main.h"
#include "game/game.h"
#include "game/gamepad_buttons.h"

int main() {
    return console::run_in_window(
        "kvaplin",
        [](console::Console& console) {
            game::Game game(console);
            game.run();
        },
        game::gamepad_buttons);
}
