/*
 * Turns the measurements of a level into text: a Markdown table row under a fixed header, and a
 * separate line telling where the counted places are.
 */
#include "tools/check/stats_table.h"

#include <cstdio>

namespace tools {

namespace {

// Cuts trailing spaces only: in "ab  " the last other character is at index 1, so two characters
// stay. A title of nothing but spaces becomes empty.
std::string trimmed(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

std::string stats_table_header() {
    return "| level | title | least energy | tight ticks | jumps | throws | ticks | careless lives | dead ends | figure |\n"
           "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|";
}

std::string stats_table_row(int level_number, const std::string& title, const LevelStats& stats) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", stats.figure());
    std::string row = "| " + std::to_string(level_number) + " | " + trimmed(title) + " | ";
    // The order of these values must match the columns named in stats_table_header.
    for (const int value : {stats.tally.least_energy, stats.tight_ticks, stats.tally.jumps, stats.tally.throws,
                            stats.length, stats.careless_lives, stats.dead_ends}) {
        row += std::to_string(value) + " | ";
    }
    return row + figure + " |";
}

std::string stats_places(int level_number, const LevelStats& stats) {
    std::string text;
    // The first list that is not empty opens the line and later ones join it, as in "level 7:
    // tight ticks at (3, 4); dead ends entered at (5, 6)".
    const auto list = [&](const char* what, const std::vector<Cell>& places) {
        if (places.empty()) return;
        text += text.empty() ? "level " + std::to_string(level_number) + ":" : ";";
        text += std::string(" ") + what + " at";
        for (const Cell& place : places) text += " (" + std::to_string(place.x) + ", " + std::to_string(place.y) + ")";
    };
    list("tight ticks", stats.tight_places);
    list("careless lives", stats.careless_places);
    list("dead ends entered", stats.dead_end_entries);
    if (stats.undecided > 0) {
        text += (text.empty() ? "level " + std::to_string(level_number) + ":" : ";") + std::string(" ") +
                std::to_string(stats.undecided) + " choices not settled by the search, counted as lost";
    }
    return text;
}

}  // namespace tools
