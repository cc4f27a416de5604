#pragma once
// The highest level reached, kept in the working directory in one small text file: the level
// number in decimal digits and a line feed. It is written whole or not at all (a new file beside
// it, then renamed over it; a web page stores the renamed file in one piece), so a game that ends
// while writing leaves the old number.

#include <optional>
#include <string_view>

namespace game {

inline constexpr std::string_view progress_file_name = "postup.txt";

// The level kept there, 1 to 99; nothing when the file is missing or holds anything else.
std::optional<int> highest_level_reached();

// Keeps `level_number` when it is higher than the level kept. A file that cannot be written
// leaves things as they were: the game goes on without it.
void keep_level_reached(int level_number);

}  // namespace game
