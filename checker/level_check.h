#pragma once
// The level checker: a search for a winning key sequence, then its replay through the real game.

#include <filesystem>
#include <string>

#include "tools/content/level_source.h"
#include "checker/level_replay.h"
#include "checker/level_stats.h"

namespace tools {

struct LevelCheck {
    bool passed = false;
    std::string report;  // one line: how the level is won, or why not and where the search stopped
};

// On a bonus level the door counts when the search reaches it in time; otherwise the level is
// won when its clock runs out, which the replay waits for.
// The replay has `files` beside the level (see replay_level).
LevelCheck check_level(const LevelSource& level, int level_number, bool replay = true, const ReplayFiles& files = {});

// A level source (NN.txt) or a level file (uroven<N>.ur); the number comes from the name.
LevelCheck check_level_file(const std::filesystem::path& path, bool replay = true, const ReplayFiles& files = {});

// Reads a level source or a level file.
LevelSource read_level_file(const std::filesystem::path& path);

struct LevelStatsCheck {
    bool passed = false;  // the best win was found and, replayed, the game followed it and won
    LevelStats stats;
    std::string report;  // why not, when it did not pass
};

// The stats of the best win; with `replay` the energy, jumps and throws are those the real game
// showed when it replayed the win.
LevelStatsCheck check_level_stats(const LevelSource& level, int level_number, bool replay = true);

}  // namespace tools
