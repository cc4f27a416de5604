#include "game/progress_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/files/file_keeping.h"
#include "console/files/plain_file.h"

namespace game {

namespace {

constexpr int lowest_level = 1;
constexpr int highest_level = 99;

}  // namespace

std::optional<int> highest_level_reached() {
    const std::string name(progress_file_name);
    // Where the files are kept elsewhere (a web page's storage), the kept copy comes in first.
    if (console::file_keeping::before_open(name)) return std::nullopt;
    const console::OwnedFile file = console::open_file(name, "r");
    if (!file) return std::nullopt;
    // The first line, or its first three characters: a longer line holds no level either.
    std::string line(3, '\0');
    line.resize(std::fread(line.data(), 1, line.size(), file.get()));
    line.resize(std::min(line.find('\n'), line.size()));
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
    const std::string name(progress_file_name);
    const std::string written = name + ".new";
    {
        console::OwnedFile file = console::open_file(written, "w");
        const bool whole = file && console::write_text(file.get(), std::to_string(level_number) + "\n");
        if (!console::close_file(file) || !whole) {
            std::remove(written.c_str());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(written, name, error);
    if (error) {
        std::remove(written.c_str());
        return;
    }
    // Kept elsewhere, the whole file goes there in one piece.
    static_cast<void>(console::file_keeping::after_written_close(name));
}

}  // namespace game
