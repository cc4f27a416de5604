// kvaplin: the game in a window.

#include "game/game.h"
#include "startup/kvaplin/settings_from_options.h"
#include "startup/kvaplin/start_checks.h"
#include "startup/programs.h"
#include "startup/start.h"

int main(int argc, char** argv) {
    return startup::start(
        startup::kvaplin_program(), argc, argv,
        [](console::Console& console, const startup::Options& options) {
            game::Game game(console, game::settings_from_options(options));
            // The watcher is set before run, which leaves only by an exception. It ignores the
            // pause length and holds a reference to the console, which outlives the local game.
            game.watch_ticks([&console](std::chrono::milliseconds) { console.mark_step(); });
            game.run();
        },
        game::check_start);
}
