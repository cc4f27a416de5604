#pragma once
// The tile codes of a level cell and the movement rules that depend on them.

#include <cstdint>

namespace game::tile {

inline constexpr std::int16_t empty = 0;
inline constexpr std::int16_t wall = 1;
inline constexpr std::int16_t start = 2;
inline constexpr std::int16_t door = 3;
inline constexpr std::int16_t coin = 4;
inline constexpr std::int16_t fire = 5;
inline constexpr std::int16_t trampoline = 6;
inline constexpr std::int16_t medkit = 7;

// A step left or right into the cell is refused.
constexpr bool blocks_step(std::int16_t code) { return code == wall || code == fire || code == trampoline; }
// A jump by key may start from the cell below the figure.
constexpr bool carries_jump(std::int16_t code) { return code == wall || code == fire; }
// A rise into the cell above the figure is refused (a trampoline lets the figure through).
constexpr bool blocks_rise(std::int16_t code) { return code == wall || code == fire; }
// The cell below the figure stops a fall.
constexpr bool supports(std::int16_t code) { return code == wall || code == fire || code == trampoline; }

}  // namespace game::tile
