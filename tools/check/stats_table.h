#pragma once
// The table that `kvcheck --stats` prints: one Markdown row per level, so that it can go into a
// README as it is.

#include <string>

#include "checker/level_stats.h"

namespace tools {

std::string stats_table_header();
std::string stats_table_row(int level_number, const std::string& title, const LevelStats& stats);
// Where the tight ticks and the careless lives of a level are; empty when it has none.
std::string stats_places(int level_number, const LevelStats& stats);

}  // namespace tools
