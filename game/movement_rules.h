#pragma once
// How the figure moves on the level map, without screen, sound or clock: the tile rules, one
// tick's moves from a key and what the figure finds in its cell. The game draws and sounds from
// what these rules report; the level checker runs millions of ticks on the same rules.

#include <algorithm>
#include <cstdint>

#include "formats/level_map.h"
#include "formats/tile_codes.h"

namespace game {
namespace tile = formats::tile;
}  // namespace game

namespace game::movement {

// The jump counter: set by a jump start and by a trampoline, lowered by one per tick until it rests.
// The figure rises while the counter is above 0 and falls only while it rests.
inline constexpr int jump_start_counter = 4;
inline constexpr int trampoline_counter = 6;
inline constexpr int resting_counter = -8;
inline constexpr int attempt_start_counter = 0;

// A walking figure stays in the columns 1 to 46.
inline constexpr int leftmost_step_column = 1;   // a step left needs x above this
inline constexpr int rightmost_step_column = 46; // a step right needs x below this

inline constexpr int full_energy = 100;
inline constexpr int medkit_energy = 40;

// The map holds the rows 0 to 50; below the last row there is nothing to land on.
inline constexpr int map_size = formats::level_map_size;

// A step left or right into the cell is refused.
constexpr bool blocks_step(std::int16_t code) { return code == tile::wall || code == tile::fire || code == tile::trampoline; }
// A jump by key may start from the cell below the figure.
constexpr bool carries_jump(std::int16_t code) { return code == tile::wall || code == tile::fire; }
// A rise into the cell above the figure is refused (a trampoline lets the figure through).
constexpr bool blocks_rise(std::int16_t code) { return code == tile::wall || code == tile::fire; }
// The cell below the figure stops a fall.
constexpr bool supports(std::int16_t code) { return code == tile::wall || code == tile::fire || code == tile::trampoline; }

// The keys that move the figure; every other key moves nothing.
enum class Key : std::uint8_t { none, left, right, up };

// The figure's part of the state of play.
struct Figure {
    int x = 0;  // the column
    int y = 0;  // the row, growing downwards
    int jump_counter = attempt_start_counter;
    int energy = full_energy;
};

// Puts the figure in the condition of a new attempt; its place is the level's business.
constexpr void begin_attempt(Figure& figure) {
    figure.jump_counter = attempt_start_counter;
    figure.energy = full_energy;
}

// What happens in a tick, one thing at a time.
enum class Event : std::uint8_t {
    moved,         // one cell left, right, up or down: the window is redrawn there and its pickups taken
    jump_started,  // the key Up started a jump
    burnt,         // the fire below took one unit of energy
    thrown,        // the trampoline below set the jump counter
    life_lost,     // the figure fell off the map's last row or burnt its last energy
};

// One tick's moves from one key: at most one step sideways, the jump start, one cell up or down
// by the jump counter, then the fire and the trampoline below the figure's final cell. Each event
// goes to `react` as it happens, the figure already changed; `react` returns false to end the tick
// there (a redraw that wins the level), and the tick always ends after life_lost. Returns whether
// the tick ran to its end.
// Each test reads the cells as the earlier events of the same tick left them, so `tiles(x, y)`
// must give the map with the pickups taken so far; cells outside the map read as empty.
template <class Tiles, class React>
bool play_tick(Figure& figure, Key key, const Tiles& tiles, React&& react) {
    if (key == Key::left && figure.x > leftmost_step_column && !blocks_step(tiles(figure.x - 1, figure.y))) {
        --figure.x;
        if (!react(Event::moved)) return false;
    } else if (key == Key::right && figure.x < rightmost_step_column && !blocks_step(tiles(figure.x + 1, figure.y))) {
        ++figure.x;
        if (!react(Event::moved)) return false;
    }
    if (key == Key::up && carries_jump(tiles(figure.x, figure.y + 1))) {
        figure.jump_counter = jump_start_counter;
        if (!react(Event::jump_started)) return false;
    }

    if (figure.jump_counter > resting_counter) {
        --figure.jump_counter;
        if (figure.jump_counter > 0 && !blocks_rise(tiles(figure.x, figure.y - 1))) {
            --figure.y;
            if (!react(Event::moved)) return false;
        }
    }
    if (figure.jump_counter == resting_counter && !supports(tiles(figure.x, figure.y + 1))) {
        if (figure.y + 1 >= map_size) {
            react(Event::life_lost);
            return false;
        }
        ++figure.y;
        if (!react(Event::moved)) return false;
    }

    if (tiles(figure.x, figure.y + 1) == tile::fire) {
        --figure.energy;
        if (!react(Event::burnt)) return false;
        if (figure.energy <= 0) {
            react(Event::life_lost);
            return false;
        }
    }
    if (tiles(figure.x, figure.y + 1) == tile::trampoline) {
        figure.jump_counter = trampoline_counter;
        if (!react(Event::thrown)) return false;
    }
    return true;
}

// What the figure finds in its own cell when the window is redrawn around it.
enum class Find : std::uint8_t { nothing, door, medkit, coin };

// The door wins the level only while `door_open` (every coin the level asks for eaten, and on a
// bonus level none). A medkit raises the energy here; the caller clears a medkit's or a coin's cell
// and counts the coin.
constexpr Find find_in_cell(Figure& figure, std::int16_t code, bool door_open) {
    if (code == tile::door && door_open) return Find::door;
    if (code == tile::medkit) {
        figure.energy = std::min(figure.energy + medkit_energy, full_energy);
        return Find::medkit;
    }
    if (code == tile::coin) return Find::coin;
    return Find::nothing;
}

}  // namespace game::movement
