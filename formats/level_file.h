#pragma once
// Level files "uroven<N>.ur": two reals, the highest x and y index stored; the tile codes as 16-bit
// integers with x as the outer index, (0,0), (0,1) ... (width,height); a 16-character title. The
// game and the level editor read them by different rules, and only the level editor writes them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/files/binary_file.h"
#include "formats/level_map.h"

namespace formats {

// The level editor's cells, [x][y] with x and y from 0 to 48; its files hold exactly these.
inline constexpr int editor_level_size = 49;
using EditorCells = std::array<std::array<std::int16_t, editor_level_size>, editor_level_size>;

// Length of a level file written by the level editor: header, 49 x 49 cells, title.
inline constexpr long long editor_level_file_bytes = 8 + 2 * editor_level_size * editor_level_size + 16;

// The levels there are: 1 to 99. The game is won by winning the highest.
inline constexpr int lowest_level = 1;
inline constexpr int highest_level = 99;

// "uroven" + `number_text` + ".ur", the text inserted exactly as given.
std::string level_file_name(std::string_view number_text);

// The name of the game's level file: the level number's digits without blanks ("uroven7.ur").
std::string level_file_name(int level_number);

// Every tenth level is a bonus level; its coins are not counted.
bool is_bonus_level(int level_number);

struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// What the game learns from a level file besides the cells.
struct GameLevel {
    bool empty = false;         // width and height both 0 (also a missing or 0-byte file)
    std::optional<Cell> start;  // the last start cell (code 2) in file order, if there is one
    int coins = 0;              // cells of code 4, counted on levels that are not bonus levels
    console::Text16 title{};
};

// Reads a level file from its start into `level_map` by the game's rules: an empty file reads
// nothing more; otherwise the cells 0..width x 0..height overwrite the map and all others keep
// their codes, then the title is read. A header whose cells would not fit the map raises
// "Subscript out of range" before any cell is read; a negative or NaN size reads no cells.
GameLevel read_game_level(console::BinaryFile& file, int level_number, LevelMap& level_map);

// Opens the file of `level_number`, reads it as above and closes it. A missing file is created
// empty and reads as an empty level.
GameLevel read_game_level(int level_number, LevelMap& level_map);

// Whether the level file at `path` holds a level by the game's rules (not missing, not empty, its
// width or height not 0), found without opening it for writing: a missing file is not created.
enum class LevelPresence { holds_level, missing, no_level };
LevelPresence level_presence(const std::string& path);

struct EditorLevel {
    EditorCells cells{};
    console::Text16 title{};
};

// Reads the header and then always 49 x 49 cells and the title, whatever the header says; a
// short file gives zeros for what is missing.
EditorLevel read_editor_level(console::BinaryFile& file);

// Writes width 48.0, height 48.0, the 2401 cells and the title from the start of the file
// (4826 bytes); the bytes of a longer file after them stay.
void write_editor_level(console::BinaryFile& file, const EditorLevel& level);
// The same 4826 bytes, in memory.
std::string editor_level_bytes(const EditorLevel& level);

}  // namespace formats
