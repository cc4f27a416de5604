#pragma once
// The tile codes of a level cell, as the level files store them.

#include <cstdint>

namespace formats::tile {

inline constexpr std::int16_t empty = 0;
inline constexpr std::int16_t wall = 1;
inline constexpr std::int16_t start = 2;
inline constexpr std::int16_t door = 3;
inline constexpr std::int16_t coin = 4;
inline constexpr std::int16_t fire = 5;
inline constexpr std::int16_t trampoline = 6;
inline constexpr std::int16_t medkit = 7;

}  // namespace formats::tile
