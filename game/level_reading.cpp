/*
 * Builds a level's file name and reads such a file strictly in order, the size as two floats, the
 * cells column by column and then the title, writing cells straight into the caller's map and
 * returning the rest in LevelRead.
 */
#include "game/level_reading.h"

#include "console/errors.h"
#include "console/numbers.h"
#include "game/tile_codes.h"

namespace game {

std::string level_file_name(int level_number) {
    return "uroven" + console::trim_spaces(console::format_number(level_number)) + ".ur";
}

LevelRead read_level(std::string_view file_name, CellMap& level_map, bool count_coins) {
    LevelRead read;
    console::BinaryFile file = console::open_binary(file_name);
    const float width = file.read_value<float>();
    const float height = file.read_value<float>();
    if (width == 0.0f && height == 0.0f) {
        file.close_file();
        read.empty = true;
        return read;
    }
    // Width and height are highest indexes, not counts: 50 fills 51 cells a side, and 51 is
    // refused before a cell is written.
    if (width > static_cast<float>(map_size - 1) || height > static_cast<float>(map_size - 1)) {
        console::raise(console::message::subscript_out_of_range);
    }
    for (int x = 0; static_cast<float>(x) <= width; ++x) {
        for (int y = 0; static_cast<float>(y) <= height; ++y) {
            const std::int16_t code = file.read_value<std::int16_t>();
            level_map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = code;
            if (code == tile::start) read.start = MapCell{x, y};
            if (code == tile::coin && count_coins) ++read.coins;
        }
    }
    read.title = file.read_value<console::Text16>();
    file.close_file();
    return read;
}

}  // namespace game
