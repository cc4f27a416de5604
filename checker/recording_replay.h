#pragma once
// Recordings of the game made and replayed by the tools on the headless host: the level checker's
// win of a level as a recording, and the replay of a recording that tells where the game stood at
// its end.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/host.h"
#include "console/recording/recording_file.h"
#include "game/game.h"
#include "startup/command_line.h"

namespace tools {

// The game as the options of its command line set it up.
game::Settings game_settings(const startup::Options& options);

// The level checker's win of level `level_number` of `directory` as the text of a recording made
// by the real game, started with --level in a copy of the directory's data files: from its menu
// (left after a second) to the first input after the level is won. A bonus level that the search
// cannot win at the door is won by its clock running out. Raises ContentError when the level is
// missing or cannot be won.
std::string solution_recording(int level_number, const std::filesystem::path& directory);

struct HeadlessReplay {
    int status = 0;  // the program's exit status
    console::RecordingEnd ending = console::RecordingEnd::aborted;
    int level = 0;
    int points = 0;
    int lives = 0;
    std::size_t frames = 0;             // presented
    std::chrono::nanoseconds length{};  // the virtual time the replay took
};

// Runs the game with `settings` on the headless host in the working directory after `attach` gave
// the console its replay.
HeadlessReplay replay_headless(const std::function<void(console::Console&)>& attach, const game::Settings& settings);

// "level 3, 42 points, 4 lives".
std::string game_state_text(const HeadlessReplay& replay);

}  // namespace tools
