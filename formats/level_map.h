#pragma once
// The game's level map: the tile code of every cell, [x][y] with x and y from 0 to 50.

#include <array>
#include <cstdint>

namespace formats {

inline constexpr int level_map_size = 51;
using LevelMap = std::array<std::array<std::int16_t, level_map_size>, level_map_size>;

}  // namespace formats
