/*
 * Reads level files by the game's rules and by the editor's, and writes the editor's form. The
 * game's path goes from level number to file name to a read whose loops are sized by the header,
 * while the editor's path has a fixed size. Both ways of writing share one template, so the file
 * and the in-memory bytes cannot drift apart. The presence test works on the raw header bytes
 * instead, which lets it leave the disk unchanged.
 */
#include "formats/level_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "console/files/value_bytes.h"
#include "console/files/numbers.h"
#include "console/files/whole_file.h"
#include "formats/grid_extent.h"
#include "formats/tile_codes.h"

namespace formats {

namespace {

// A float, so that the header is written as reals: 49 cells have the highest index 48.0.
constexpr float editor_highest_index = editor_level_size - 1;

}  // namespace

std::string level_file_name(std::string_view number_text) {
    std::string name = "uroven";
    name += number_text;
    name += ".ur";
    return name;
}

std::string level_file_name(int level_number) {
    return level_file_name(console::trim_spaces(console::format_number(level_number)));
}

bool is_bonus_level(int level_number) { return level_number % 10 == 0; }

namespace {

GameLevel read_game_cells(console::BinaryFile& file, int level_number, LevelMap& level_map) {
    GameLevel level;
    const float width = file.read_value<float>();
    const float height = file.read_value<float>();
    // Tested before index_count, which would turn 0 × 0 into one cell. The map keeps whatever
    // codes it held, so a caller has to look at `empty` before using it.
    if (width == 0.0f && height == 0.0f) {
        level.empty = true;
        return level;
    }
    // Both counts are taken before the loops, so a header that is refused for its height has not
    // changed the map either. A width of 48.0 gives 49 columns, x from 0 to 48.
    const int columns = index_count(width, level_map_size - 1);
    const int rows = index_count(height, level_map_size - 1);
    const bool count_coins = !is_bonus_level(level_number);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const std::int16_t code = file.read_value<std::int16_t>();
            level_map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = code;
            if (code == tile::start) level.start = Cell{x, y};
            if (code == tile::coin && count_coins) ++level.coins;
        }
    }
    level.title = file.read_value<console::Text16>();
    return level;
}

}  // namespace

LevelPresence level_presence(const std::string& path) {
    std::optional<std::string> start;
    try {
        start = console::files::read_file_start(path, 8);
    } catch (const console::files::FileError&) {
        return LevelPresence::missing;  // not a file the game could read
    }
    if (!start) return LevelPresence::missing;
    // Bytes past the end read as zeros, as the game's reads give them.
    std::array<unsigned char, 8> header{};
    std::copy(start->begin(), start->end(), header.begin());
    const auto real_at = [&header](std::size_t offset) {
        // Puts the bytes together lowest first, whatever the machine's own order: 00 00 40 42
        // becomes 0x42400000, which is 48.0. The top byte is widened to unsigned before its shift,
        // because a value of 128 or more shifted by 24 does not fit a signed int.
        const std::uint32_t bits = header[offset] | (header[offset + 1] << 8) | (header[offset + 2] << 16) |
                                   (static_cast<std::uint32_t>(header[offset + 3]) << 24);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    // The same test as in read_game_cells, and the two have to stay alike. One size of 0 is not
    // enough: 0 × 5 still holds a level of one column and six rows.
    return real_at(0) == 0.0f && real_at(4) == 0.0f ? LevelPresence::no_level : LevelPresence::holds_level;
}

GameLevel read_game_level(console::BinaryFile& file, int level_number, LevelMap& level_map) {
    return file.reading([&] { return read_game_cells(file, level_number, level_map); });
}

GameLevel read_game_level(int level_number, LevelMap& level_map) {
    console::BinaryFile file = console::open_binary(level_file_name(level_number));
    const GameLevel level = read_game_level(file, level_number, level_map);
    file.close_file();
    return level;
}

EditorLevel read_editor_level(console::BinaryFile& file) {
    return file.reading([&] {
        EditorLevel level;
        // The two reals are still read, to move past the 8 header bytes to the first cell.
        file.read_value<float>();  // the header does not change what the editor reads
        file.read_value<float>();
        for (auto& column : level.cells) {
            for (std::int16_t& cell : column) cell = file.read_value<std::int16_t>();
        }
        level.title = file.read_value<console::Text16>();
        return level;
    });
}

namespace {

// `File` is either a BinaryFile or a ValueBuffer; it needs only reserve and write_value. The order
// of the writes is the file format, so it has to match read_editor_level.
template <typename File>
void put_editor_level(File& file, const EditorLevel& level) {
    file.reserve(editor_level_file_bytes);
    file.write_value(editor_highest_index);
    file.write_value(editor_highest_index);
    for (const auto& column : level.cells) {
        for (const std::int16_t cell : column) file.write_value(cell);
    }
    file.write_value(level.title);
}

}  // namespace

void write_editor_level(console::BinaryFile& file, const EditorLevel& level) { put_editor_level(file, level); }

std::string editor_level_bytes(const EditorLevel& level) {
    console::ValueBuffer buffer;
    put_editor_level(buffer, level);
    return buffer.bytes();
}

}  // namespace formats
