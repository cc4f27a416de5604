/*
 * Names what makes a level unplayable, as a short phrase for a report, or gives nothing when no
 * such fault is found. One check looks at the file on disk and its first eight bytes; the other
 * scans the cells of a level already loaded. Neither keeps state between calls.
 */
#include "checker/level_faults.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "console/files/whole_file.h"
#include "formats/level_file.h"
#include "formats/tile_codes.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

bool holds_code(const LevelSource& level, std::int16_t code) {
    return std::any_of(level.cells.begin(), level.cells.end(), [code](const auto& column) {
        return std::find(column.begin(), column.end(), code) != column.end();
    });
}

// A little-endian single real from four bytes.
float real_at(const std::array<unsigned char, 8>& bytes, std::size_t offset) {
    // Shifting the bytes together gives the same value whatever the byte order of the host: 00 00
    // 80 3F becomes 0x3F800000, which is 1.0. The offset may be at most 4.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

std::optional<std::string> missing_level(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    // A size query that failed must not pass for an empty file, hence the test of error.
    if (fs::file_size(path, error) == 0 && !error) return "the file is empty";
    if (path.extension() != ".ur") return std::nullopt;
    // A header cut short reads as zeros, as the game reads it.
    std::array<unsigned char, 8> header{};
    try {
        const std::optional<std::string> start = console::files::read_file_start(path, header.size());
        if (start) std::copy(start->begin(), start->end(), header.begin());
    } catch (const console::files::FileError& failure) {
        return failure.reason();
    }
    // Both sizes must be zero: width 0 with height 5 is not reported here.
    if (real_at(header, 0) == 0.0f && real_at(header, 4) == 0.0f) {
        return "the file holds no level (its header gives width and height 0)";
    }
    return std::nullopt;
}

std::optional<std::string> missing_cells(const LevelSource& level, int level_number) {
    const bool start = holds_code(level, formats::tile::start);
    // A bonus level counts as having a door, so there only the start cell can be missing.
    const bool door = holds_code(level, formats::tile::door) || formats::is_bonus_level(level_number);
    if (start && door) return std::nullopt;
    if (!start && !door) return "the level has no start cell and no door";
    return start ? "the level has no door" : "the level has no start cell";
}

}  // namespace tools
