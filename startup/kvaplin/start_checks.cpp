/*
 * Settles which level the game starts at and turns down contradictory options, before the level's
 * file is looked for.
 */
#include "startup/kvaplin/start_checks.h"

#include "formats/level_file.h"
#include "game/game.h"
#include "game/progress_file.h"

namespace game {

// Changes the options: --continue is resolved into a level first, so that level goes through the
// same file check as one given with --level.
std::optional<std::string> check_start(startup::Options& options) {
    if (options.continue_play) {
        if (options.level) return "--continue does not go with --level";
        if (options.replay) return "--continue does not go with --replay: the recording starts where it was made";
        if (options.play) return "--continue does not go with --play: a shared level starts at its own number";
        // With no level reached so far, play starts at the first one.
        options.level = highest_level_reached().value_or(first_level);
    }
    // A replay plays what was recorded, a shared level its own files; without --level the game
    // runs as delivered.
    if (!options.level || options.replay || options.play) return std::nullopt;
    const std::string name = formats::level_file_name(*options.level);
    // A missing file and one without a level get different messages, each beginning with the
    // file's name.
    switch (formats::level_presence(name)) {
    case formats::LevelPresence::holds_level: return std::nullopt;
    case formats::LevelPresence::missing: return name + ": there is no such level file";
    case formats::LevelPresence::no_level: return name + ": the file holds no level";
    }
    return std::nullopt;
}

}  // namespace game
