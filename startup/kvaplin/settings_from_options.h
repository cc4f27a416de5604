#pragma once
// The game's settings from the options of a command line (or of a web page's query), as kvaplin's
// main hands them to the game.

#include "game/game.h"
#include "startup/command_line.h"

namespace game {

inline Settings settings_from_options(const startup::Options& options) {
    // A replay shows a game played before and a shared level plays in a scratch folder: neither
    // reaches a level of this player's.
    return {options.level.value_or(first_level), options.sound, options.responsive_keys, !options.replay && !options.play};
}

}  // namespace game
