#pragma once
// What makes a level unplayable before any search: a file the game reads as no level at all, and
// a level without a start cell or without a door.

#include <filesystem>
#include <optional>
#include <string>

#include "tools/content/level_source.h"

namespace tools {

// "the file is empty" for a 0-byte file; "the file holds no level ..." for a level file whose
// header gives width and height 0, which the game takes as the end of the levels made so far.
// Nothing for every other file, and for one that cannot be read (the reading says why).
std::optional<std::string> missing_level(const std::filesystem::path& path);

// "the level has no start cell", "the level has no door" or both in one line; nothing when it has
// both. A bonus level needs no door: its clock ends it.
std::optional<std::string> missing_cells(const LevelSource& level, int level_number);

}  // namespace tools
