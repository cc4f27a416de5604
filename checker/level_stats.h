#pragma once
// How much room the best win of a level leaves a player, and one difficulty figure from it.
//
// The best win is the win whose lowest energy is highest; among those, the one the checker's
// search finds first. Along it the stats count the ticks at which one choice alone (one key, or
// no key) keeps the win possible, the jumps and trampoline throws, the length, and the lives that
// a careless walk costs: each jump of the best win that, walked on instead, makes the win
// impossible. tools/README.md explains the measures and the weights of the figure.

#include <string>
#include <vector>

#include "checker/level_search.h"
#include "checker/play_model.h"

namespace tools {

// What the figure took on the way, tick by tick: the lowest energy, the jumps and the throws.
struct PathTally {
    int least_energy = 0;
    int jumps = 0;
    int throws = 0;
};

// `ticks` holds the state after each tick of an attempt that starts at full energy.
PathTally tally_path(const std::vector<PlayState>& ticks);

struct LevelStats {
    bool won = false;
    std::vector<Key> keys;  // the best win, one key per tick
    PathTally tally;
    int length = 0;  // ticks
    int tight_ticks = 0;
    int careless_lives = 0;
    // Where the figure was before each tight tick and before each jump that a careless walk loses.
    std::vector<Cell> tight_places;
    std::vector<Cell> careless_places;
    // Choices whose outcome the search could not settle within its budget; counted as lost.
    int undecided = 0;
    // The cells of the places that some play reaches and from which the level can no longer be
    // won (checker/dead_ends.h), and the cells at which a play first enters one.
    int dead_ends = 0;
    std::vector<Cell> dead_end_entries;
    // Without a win: the search's account of where it stopped.
    std::string no_win;

    // The difficulty figure; higher is harder.
    double figure() const;
};

// Searches the best win and measures it on the model; the tally is that of the model's ticks.
LevelStats measure_level(const LevelCells& cells, int level_number);

// Weights of the difficulty figure, shown by tools/README.md.
namespace figure_weight {
inline constexpr double energy_spent = 0.5;  // per energy below 100 at the lowest point
inline constexpr double tight_tick = 3.0;
inline constexpr double careless_life = 6.0;
inline constexpr double jump_or_throw = 0.25;
inline constexpr double tick = 0.01;
}  // namespace figure_weight

}  // namespace tools
