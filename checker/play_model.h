#pragma once
// A level in play as the level checker follows it: the game's movement rules on the level's cells,
// with the pickups taken kept as a set of bits, and the key flush of the tick loop. The search of
// the checker runs millions of ticks on it; the real game replays what the search finds.

#include <bitset>
#include <cstdint>
#include <vector>

#include "game/movement_rules.h"
#include "tools/content/level_source.h"

namespace tools {

// The keys that can help in play; "r", Esc and Tab never do.
using Key = game::movement::Key;

// Coins and medkits that a level may hold for the checker.
inline constexpr std::size_t pickup_limit = 512;
using PickupSet = std::bitset<pickup_limit>;

// What changes from tick to tick: the figure (position, jump counter, energy) and the pickups.
struct PlayState : game::movement::Figure {
    int coins_eaten = 0;  // on this level
    PickupSet taken;      // coins and medkits eaten, by pickup index
    // The tick before read a key. Its key flush dropped every key that came during its pause, and
    // the next poll follows the flush at once, so this tick can read no key.
    bool key_flushed = false;
};

enum class TickEnd { goes_on, won, lost };

struct Cell {
    int x;
    int y;
    bool operator==(const Cell&) const = default;
};

// A tick steps sideways first and then moves up or down, redrawing the window at each move: a tick
// that did both passed the cell beside its start, in the start's row, before it ended elsewhere.
// Its door opens and its pickups are eaten there as in the cell where the tick ends.
inline Cell cell_passed(const PlayState& from, const PlayState& to) { return {to.x, from.y}; }

class PlayModel {
public:
    // Raises std::invalid_argument for a level with more pickups than pickup_limit.
    PlayModel(const LevelCells& cells, int level_number);

    bool bonus_level() const { return bonus_; }
    int coin_count() const { return coin_count_; }
    // The start cell, if the level has one (the last code-2 cell in file order).
    bool has_start() const { return has_start_; }
    // The state at the first tick of an attempt.
    PlayState start_state() const;

    // The tile code at (x, y) with the taken pickups removed; cells outside the map are empty.
    std::int16_t tile(int x, int y, const PickupSet& taken) const;

    // One tick with `key` (none when state.key_flushed); the clock of a bonus level is the
    // caller's business.
    TickEnd tick(PlayState& state, Key key) const;

    // Every coin and medkit cell, by pickup index.
    const std::vector<Cell>& pickups() const { return pickups_; }
    bool is_coin(std::size_t pickup) const { return coin_flags_[pickup]; }
    const std::vector<Cell>& doors() const { return doors_; }

private:
    // The pickups of a window redraw in the figure's cell; true when the door wins the level.
    bool redraw(PlayState& state) const;

    static constexpr int side = game::movement::map_size;
    std::int16_t cells_[side][side]{};
    std::int16_t pickup_index_[side][side]{};
    std::vector<Cell> pickups_;
    std::vector<bool> coin_flags_;
    std::vector<Cell> doors_;
    int coin_count_ = 0;
    bool bonus_ = false;
    bool has_start_ = false;
    Cell start_{0, 0};
};

}  // namespace tools
