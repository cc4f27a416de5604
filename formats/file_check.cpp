/*
 * Judges a file by its extension, then by trial reads with the real readers, then by comparing its
 * size with what its header calls for. The trial reads come before the size sums because
 * index_count raises for a header that is too large, and here that has to become a sentence for
 * the user instead of an error. Every step opens the file again and so starts at the header.
 */
#include "formats/file_check.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "console/files/binary_file.h"
#include "console/errors/errors.h"
#include "formats/grid_extent.h"
#include "formats/level_file.h"
#include "formats/picture_file.h"

namespace formats {

namespace {

// The length test comes first because the subtraction would wrap round for a text shorter than the
// ending.
bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A header's real as a person would write it: "48", "2.5", "1e+30", "nan".
std::string real_text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string header_text(float width, float height) { return real_text(width) + " × " + real_text(height); }

struct Header {
    float width = 0;
    float height = 0;
};

Header read_header(std::string_view name) {
    console::BinaryFile file = console::open_binary(name);
    Header header{file.read_value<float>(), file.read_value<float>()};
    file.close_file();
    return header;
}

// Whether `read` raises "Subscript out of range" for the file: its header is beyond the reader's room.
template <typename Read>
bool beyond_room(std::string_view name, Read&& read) {
    // Opened anew on each call, so that picture_fault can try two limits one after the other, each
    // from the first byte.
    console::BinaryFile file = console::open_binary(name);
    try {
        read(file);
    } catch (const console::FatalError& error) {
        // Only the range error is an answer about the header; any other error goes on to the
        // caller.
        if (error.what() == console::message::subscript_out_of_range) return true;
        throw;
    }
    file.close_file();
    return false;
}

std::optional<std::string> level_fault(std::string_view name, long long size) {
    const Header header = read_header(name);
    // Scratch space for the trial read, dropped afterwards. The level number 1 passed below
    // affects only the coin count, which is not used here.
    LevelMap map{};
    if (beyond_room(name, [&](console::BinaryFile& file) { read_game_level(file, 1, map); })) {
        return "its header gives a level of " + header_text(header.width, header.height) +
               " as the last cell's place, beyond the game's map of 51 × 51 cells (0 to 50)";
    }
    // The game reads the header's cells and the title; the level editor always 49 x 49 cells
    // and the title. A level file holds what the one of them that reads more reads, and no more.
    const long long game_bytes =
        8 + 2LL * index_count(header.width, level_map_size - 1) * index_count(header.height, level_map_size - 1) + 16;
    // A 10 × 10 header gives the game 8 + 2 * 11 * 11 + 16 = 266 bytes, so the editor's 4826
    // decides; a 50 × 50 header gives 8 + 2 * 51 * 51 + 16 = 5226, so the game's count does.
    const long long expected = std::max(game_bytes, editor_level_file_bytes);
    if (size != expected) {
        return std::to_string(size) + " bytes, but a level file of this header is " + std::to_string(expected) +
               " bytes";
    }
    return std::nullopt;
}

std::optional<std::string> picture_fault(std::string_view name, long long size) {
    const Header header = read_header(name);
    if (beyond_room(name, [](console::BinaryFile& file) { read_picture(file, picture_buffer_max_index); })) {
        return "its header gives a picture of " + header_text(header.width, header.height) +
               " as the last pixel's place, beyond the game's room of 51 × 51 pixels (0 to 50)";
    }
    // The narrower limit comes second so that the message names the right reader: a width of 49
    // passes the game's check and fails here, while 48.5 passes both as 49 columns.
    if (beyond_room(name, [](console::BinaryFile& file) { read_picture(file, picture_editor_max_index); })) {
        return "its header gives a picture of " + header_text(header.width, header.height) +
               " as the last pixel's place, beyond the picture editor's room of 49 × 49 pixels (0 to 48)";
    }
    // index_count cannot raise here, as the trial read has just passed with the same limit. A 48 ×
    // 48 header needs 8 + 2 * 49 * 49 = 4810 bytes; more is accepted, since readers ignore what
    // follows the last pixel.
    const long long needed = 8 + 2LL * index_count(header.width, picture_editor_max_index) *
                                     index_count(header.height, picture_editor_max_index);
    if (size < needed) {
        return std::to_string(size) + " bytes, but a picture of this header needs " + std::to_string(needed) +
               " bytes";
    }
    return std::nullopt;
}

}  // namespace

FileKind file_kind(std::string_view name) {
    if (ends_with(name, ".ur")) return FileKind::level;
    if (ends_with(name, ".obr")) return FileKind::picture;
    return FileKind::other;
}

std::optional<std::string> file_fault(std::string_view name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(name), error);
    // Leaves before anything opens the file, as opening a missing one would create it.
    if (error) return "the file cannot be read";
    switch (file_kind(name)) {
    case FileKind::level:
        return level_fault(name, static_cast<long long>(size));
    case FileKind::picture:
        return picture_fault(name, static_cast<long long>(size));
    case FileKind::other:
        break;
    }
    return std::nullopt;
}

}  // namespace formats
