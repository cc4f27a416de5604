#include "game/progress_file.h"

#include <string>
#include <string_view>

#include "console/files/whole_file.h"
#include "formats/level_file.h"

namespace game {

using formats::highest_level;
using formats::lowest_level;

std::optional<int> highest_level_reached() {
    std::optional<std::string> start;
    try {
        // The first line, or its first four characters: a longer line holds no level either.
        start = console::files::read_file_start(std::string(progress_file_name), 4);
    } catch (const console::files::FileError&) {
        return std::nullopt;  // a folder, FIFO or device in its place, or an unreadable file
    }
    if (!start) return std::nullopt;
    std::string_view line(*start);
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);  // a line end written as CR LF
    if (line.empty() || line.size() > 2) return std::nullopt;
    int level = 0;
    for (const char character : line) {
        if (character < '0' || character > '9') return std::nullopt;
        level = level * 10 + (character - '0');
    }
    if (level < lowest_level || level > highest_level) return std::nullopt;
    return level;
}

void keep_level_reached(int level_number) {
    if (level_number < lowest_level || level_number > highest_level) return;
    const std::optional<int> kept = highest_level_reached();
    if (kept && *kept >= level_number) return;
    try {
        console::files::write_whole_file(std::string(progress_file_name), std::to_string(level_number) + "\n");
    } catch (const console::files::FileError&) {
        // The game goes on without it; the file is as it was.
    }
}

}  // namespace game
