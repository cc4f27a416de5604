/*
 * Decides which files a level code may carry, both when one is made and when one is read. A name
 * must fit the level or picture pattern, the size must stay within the carried limit, and the two
 * floats at the start of the file, its extents, must pass formats::index_count. make_level_code
 * and read_level_code run the same checks, so a file refused on one side is refused on the other
 * too. Failures are raised as CodeError.
 */
#include "sharing/level_code.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/errors/errors.h"
#include "formats/grid_extent.h"
#include "formats/level_file.h"
#include "formats/picture_file.h"

namespace sharing {

namespace {

using formats::highest_level;
constexpr std::size_t header_bytes = 8;

float header_value(const std::string& bytes, std::size_t offset) {
    std::array<char, 4> raw{};  // a short file reads zero bytes for what it lacks
    for (std::size_t i = 0; i < raw.size() && offset + i < bytes.size(); ++i) raw[i] = bytes[offset + i];
    float value = 0;
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

// index_count is called only for its FatalError, which becomes false here so that the callers can
// word their own message with the file name.
bool header_fits(const std::string& bytes, int max_index) {
    try {
        formats::index_count(header_value(bytes, 0), max_index);
        formats::index_count(header_value(bytes, 4), max_index);
        return true;
    } catch (const console::FatalError&) {
        return false;
    }
}

}  // namespace

std::optional<int> level_number_of_name(std::string_view name) {
    constexpr std::string_view prefix = "uroven";
    constexpr std::string_view suffix = ".ur";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
    // A name that passed both tests cannot be shorter than prefix and suffix together, as the
    // prefix has no dot to overlap with, so the length never wraps. "uroven13.ur" leaves "13";
    // "uroven.ur" leaves nothing and "uroven07.ur" a leading zero, both refused.
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 2 || digits.front() == '0') return std::nullopt;
    int number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    if (number < formats::lowest_level || number > highest_level) return std::nullopt;
    return number;
}

void check_level_file(const CodeFile& file) {
    if (!level_number_of_name(file.name)) throw CodeError("'" + file.name + "' is not the name of a level file");
    if (file.bytes.size() > largest_carried_file) throw CodeError(file.name + " is larger than any level file");
    // Must come before the header is read: header_value fills missing bytes with 0, so a cut
    // header would pass for real extents.
    if (file.bytes.size() < header_bytes) throw CodeError(file.name + " is empty: it holds no level");
    // Only two zeros together are refused here; a single zero goes on to header_fits.
    if (header_value(file.bytes, 0) == 0.0f && header_value(file.bytes, 4) == 0.0f) {
        throw CodeError(file.name + " holds no level (its width and height are 0)");
    }
    if (!header_fits(file.bytes, formats::level_map_size - 1)) {
        throw CodeError(file.name + " is larger than the game's level map");
    }
}

void check_picture_file(const CodeFile& file) {
    if (!file.name.ends_with(".obr")) throw CodeError("'" + file.name + "' is not the name of a picture file");
    if (file.bytes.size() > largest_carried_file) throw CodeError(file.name + " is larger than any picture file");
    if (!header_fits(file.bytes, formats::picture_buffer_max_index)) {
        throw CodeError(file.name + " is larger than the game's picture buffer");
    }
}

// level.number is not read: the number travels in the file name alone.
ShareCode make_level_code(const SharedLevel& level) {
    ShareCode code;
    code.kind = CodeKind::level;
    check_level_file(level.level);
    code.files.push_back(level.level);
    for (const CodeFile& picture : level.pictures) {
        check_picture_file(picture);
        code.files.push_back(picture);
    }
    return code;
}

SharedLevel read_level_code(const ShareCode& code) {
    if (code.kind != CodeKind::level) throw CodeError("this is a " + kind_name(code.kind) + ", not a level code");
    SharedLevel level;
    bool has_level = false;
    for (const CodeFile& file : code.files) {
        if (file.name.ends_with(".obr")) {
            check_picture_file(file);
            level.pictures.push_back(file);
            continue;
        }
        if (!level_number_of_name(file.name)) {
            throw CodeError("the level code holds " + file.name + ", which is neither a level file nor a picture");
        }
        // The files may come in any order, so a missing level is known only after the loop, while
        // a second one is caught here.
        if (has_level) {
            throw CodeError("the level code holds more than one level file: " + level.level.name + " and " + file.name);
        }
        check_level_file(file);
        level.level = file;
        level.number = *level_number_of_name(file.name);
        has_level = true;
    }
    if (!has_level) throw CodeError("the level code holds no level file");
    return level;
}

}  // namespace sharing
