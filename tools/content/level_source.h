#pragma once
// The text form of a level: a title line of at most 16 characters, then 49 rows of 49
// characters, one character per cell, the top row first. Legend:
//   .  empty        #  wall       S  start      D  door
//   o  coin         F  fire       T  trampoline +  medkit
//   8 9 a b c d e f  the codes 8 to 15, which the game does not draw
// Lines end with "\n" or "\r\n"; empty lines after the last row are ignored.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

inline constexpr int level_side = 49;          // cells per row and rows per level
inline constexpr int level_title_length = 16;  // characters of a title as stored

// Tile codes, x (column) the first index, y (row) the second.
using LevelCells = std::array<std::array<std::int16_t, level_side>, level_side>;

struct LevelSource {
    std::string title;  // exactly 16 characters, padded with spaces
    LevelCells cells{};
};

std::optional<std::int16_t> tile_for_character(char character);
std::optional<char> character_for_tile(std::int16_t code);

// Raises SourceError naming the line and column of the first fault.
LevelSource parse_level(std::string_view text);

// The source text of a level, title without its trailing spaces. Raises std::invalid_argument for
// a cell code or title character that has no text form.
std::string format_level(const LevelSource& level);

}  // namespace tools
