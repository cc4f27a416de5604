#pragma once
// Searches the key sequences of the tick loop (one key or none per tick) for a way to win a level.
//
// The search runs in segments: from a state it explores breadth-first, by position, jump counter
// and energy, every tick sequence that eats nothing, and stops each branch at the first tick that
// eats a coin or a medkit. Each such tick starts the next segment, nearest first, backtracking when
// a segment leads nowhere. After the last coin a segment ends at the door.
// On a bonus level only the door counts: its coins shut the door, so a path that eats one is cut.

#include <cstddef>
#include <string>
#include <vector>

#include "tools/content/level_source.h"
#include "checker/play_model.h"

namespace tools {

struct SearchOptions {
    // How many ticks the search may simulate before it gives up.
    std::size_t tick_budget = 40'000'000;
    // On a bonus level the door must be reached within this many ticks; the clock runs out later.
    int bonus_tick_limit = 400;
    // How many arrival states at the same pickups the search keeps apart (by position and counter).
    std::size_t variants_per_pickup_set = 4;
    // A branch whose energy falls below this floor is given up, as if the life were lost: the
    // search for the win that keeps the most energy raises the floor until no win is left.
    int energy_floor = 1;
    // Whether a leg tries the keys before no key: of two equally long ways the one that acts
    // earlier is kept, as a sure player would play it, rather than the one that waits to the
    // last tick that still works.
    bool keys_before_waiting = false;
};

struct SearchResult {
    bool won = false;
    std::vector<Key> keys;  // one per tick, the winning tick last

    // How far the search came, for the report of a level that it could not win.
    int coins_needed = 0;
    int most_coins_eaten = 0;
    Cell stopped_at{0, 0};           // the figure where the most coins were eaten
    std::vector<Cell> coins_left;    // the coins not eaten there
    std::vector<Cell> out_of_reach;  // of those, the coins that no way leads to from there
    bool door_out_of_reach = false;  // no way leads from there to the door
    bool budget_exhausted = false;
    bool no_start = false;
    std::size_t ticks_simulated = 0;

    // One line: how the level is won, or where the search stopped.
    std::string summary() const;
};

SearchResult search_level(const LevelCells& cells, int level_number, const SearchOptions& options = {});

// The same search from a state in the middle of an attempt; the keys of a win start at that state,
// and `ticks_before` is how long the attempt has already run (for the bonus level's clock).
SearchResult search_from(const PlayModel& model, const PlayState& start, int ticks_before,
                         const SearchOptions& options = {});

// The quick test by which the search gives up a branch: whether every coin left and the door may
// still be reached from `start` while the energy stays at the floor or above (medkits taken as
// refilling each time they are passed). False means no win; true only that one may exist.
bool rest_within_reach(const PlayModel& model, const PlayState& start, const SearchOptions& options = {});

}  // namespace tools
