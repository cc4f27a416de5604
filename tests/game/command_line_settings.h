#pragma once
// The game's settings from a command line, read by kvaplin's own table and handed to the game the
// way kvaplin's main does.

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"
#include "startup/kvaplin/settings_from_options.h"
#include "startup/programs.h"

namespace game_test {

inline game::Settings settings_from_command_line(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const startup::ParsedCommandLine parsed = startup::parse_arguments(startup::kvaplin_program(), views);
    EXPECT_EQ(parsed.action, startup::Action::run) << parsed.error;
    return game::settings_from_options(parsed.options);
}

// Whether this build was configured with the sound on by default, as its CMake cache says.
inline bool built_with_sound_on() {
    std::ifstream cache(std::string(KVAPLIN_BINARY_DIR) + "/CMakeCache.txt");
    EXPECT_TRUE(cache) << "no CMakeCache.txt in " << KVAPLIN_BINARY_DIR;
    for (std::string line; std::getline(cache, line);) {
        if (line.starts_with("KVAPLIN_SOUND:BOOL=")) return line.substr(line.find('=') + 1) == "ON";
    }
    return false;
}

}  // namespace game_test
