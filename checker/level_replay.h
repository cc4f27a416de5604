#pragma once
// Replays a key sequence through the real game on the headless host and tells whether it wins the
// level.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/recording/recorded_input.h"
#include "tools/content/level_source.h"
#include "checker/play_model.h"

namespace tools {

struct ReplayResult {
    bool won = false;      // the level number went up past the replayed level
    int ticks_played = 0;  // ticks of the replayed level
    // The game's figure, jump counter and energy after each tick of the replayed keys, and whether
    // they were the search's tick by tick.
    std::vector<PlayState> observed;
    bool followed = true;
    std::string report;    // how it ended, and where the game left the search's path if it did
};

// A file put into the replay's folder beside the levels: a picture a shared level carries, so that
// the game replays the level as it will show it.
struct ReplayFile {
    std::string name;
    std::string bytes;
};
using ReplayFiles = std::vector<ReplayFile>;

// Runs in a fresh temporary working directory, where the game starts at level 1 as a player's game
// does: the levels before the one replayed are stand-ins that the game wins by itself in eight
// ticks. `keys` holds one key per tick of the level; a key
// may follow only a tick without one (the tick's key flush would drop it). With `wait_out_bonus`
// the replay lets the bonus level's clock run out after the keys. `files` go into the folder too;
// a fatal error of the game on them (a picture it cannot show) is raised as the game raised it.
ReplayResult replay_level(const LevelSource& level, int level_number, const std::vector<Key>& keys,
                          bool wait_out_bonus = false, const ReplayFiles& files = {});

struct LevelReplaySetup {
    bool wait_out_bonus = false;
    // Hears the game's inputs from its start to the first one after the level is won, where the
    // replay stops. The recorder is not finished.
    console::InputRecorder* recorder = nullptr;
    // When Enter chooses "Hrat KVAPLIN" in the menu.
    std::chrono::milliseconds menu_enter{100};
    // Where the game starts; by default at the level replayed, as with --level.
    std::optional<int> first_level;
};

// The same in the working directory, on the level and picture files there.
ReplayResult replay_level_here(const LevelSource& level, int level_number, const std::vector<Key>& keys,
                               const LevelReplaySetup& setup);

struct PlaythroughResult {
    int level_reached = 0;  // the game's level number when it ended
    int lives = 0;
    int points = 0;
    int ticks = 0;                      // of the whole game
    std::chrono::nanoseconds length{};  // the virtual time the game took
    std::string report;
};

// Plays `levels` (level 1 first) in one game from its menu on, each level by `keys[level - 1]`,
// in a fresh temporary working directory, until the game ends after the last level.
PlaythroughResult play_through(const std::vector<LevelSource>& levels, const std::vector<std::vector<Key>>& keys);

// The same in the working directory with the level and picture files that are there, `keys[0]`
// for level 1. A recorder given hears the game's inputs.
PlaythroughResult play_levels(const std::vector<std::vector<Key>>& keys, console::InputRecorder* recorder = nullptr);

}  // namespace tools
