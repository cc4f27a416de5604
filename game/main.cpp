// kvaplin: the game in a window.

#include "game/game.h"
#include "startup/programs.h"
#include "startup/start.h"

int main(int argc, char** argv) {
    return startup::start(startup::kvaplin_program(), argc, argv,
                          [](console::Console& console, const startup::Options& options) {
                              const game::Settings settings{options.level.value_or(game::first_level), options.sound};
                              game::Game(console, settings).run();
                          });
}
