#pragma once
// Reading a level file into the game's level map.

#include <optional>
#include <string>
#include <string_view>

#include "console/binary_file.h"
#include "game/game.h"

namespace game {

struct MapCell {
    int x = 0;
    int y = 0;
};

struct LevelRead {
    bool empty = false;              // the file holds no level (missing, empty, or a 0 x 0 header)
    std::optional<MapCell> start;    // the last start cell in file order, if any
    int coins = 0;                   // coins in the file, when they were counted
    console::Text16 title{};
};

// "uroven" + the level number's digits + ".ur".
std::string level_file_name(int level_number);

// Overwrites the cells that the file holds and leaves the others as they were.
LevelRead read_level(std::string_view file_name, CellMap& level_map, bool count_coins);

}  // namespace game
