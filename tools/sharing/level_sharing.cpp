#include "tools/sharing/level_sharing.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "formats/level_file.h"
#include "sharing/level_code.h"
#include "tools/sharing/bundled_files.h"
#include "checker/level_check.h"
#include "console/files/scratch_directory.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

using formats::highest_level;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw sharing::CodeError("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool holds_something(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return !error && size > 0;
}

// Writes the whole file under a temporary name first, so that a failure leaves no half file.
void write_file(const fs::path& path, const std::string& bytes) {
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.flush();
        if (!out) throw sharing::CodeError("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

const sharing::CodeFile* bundled_picture(std::string_view name) {
    return name.ends_with(".obr") ? bundled_file(name) : nullptr;
}

// The pictures of `directory` that the game would show differently from the bundled ones; an
// empty or missing file is seeded with the bundled picture, so it is not among them.
std::vector<sharing::CodeFile> own_pictures(const fs::path& directory) {
    std::vector<sharing::CodeFile> pictures;
    for (const sharing::CodeFile& bundled : bundled_files()) {
        if (!bundled_picture(bundled.name)) continue;
        const fs::path path = directory / bundled.name;
        if (!holds_something(path)) continue;
        std::string bytes = file_text(path);
        if (bytes != bundled.bytes) pictures.push_back({bundled.name, std::move(bytes)});
    }
    return pictures;
}

// The level of the code, checked in a scratch directory under the number it was shared as.
void check_winnable(const sharing::SharedLevel& level) {
    const console::files::ScratchDirectory scratch("kvcheck-import");
    write_file(level.level.name, level.level.bytes);
    LevelCheck check;
    try {
        check = check_level_file(scratch.path() / level.level.name);
    } catch (const std::exception& error) {
        std::string reason = error.what();
        // The scratch file's name, before the first ": ", means nothing to the player.
        if (const std::size_t name_end = reason.find(": "); name_end != std::string::npos) reason.erase(0, name_end + 2);
        throw sharing::CodeError("the level in the code cannot be checked: " + reason);
    }
    if (!check.passed) throw sharing::CodeError("the level in the code cannot be won: " + check.report);
}

int free_number(const LevelImport& request, bool bonus) {
    const auto fits = [&](int number) {
        return formats::is_bonus_level(number) == bonus &&
               !holds_something(request.directory / formats::level_file_name(number));
    };
    const std::string kind = bonus ? "a bonus level" : "a level that is not a bonus level";
    if (request.number) {
        const int number = *request.number;
        if (formats::is_bonus_level(number) != bonus) {
            throw sharing::CodeError("the code holds " + kind + ", and level " + std::to_string(number) +
                                     (bonus ? " is not one" : " is one") + " (every tenth level is a bonus level)");
        }
        if (!fits(number)) {
            throw sharing::CodeError(formats::level_file_name(number) + " already holds a level; it is never replaced");
        }
        return number;
    }
    // The number of a bundled level is not free even where its file is missing: a start of the
    // programs puts the bundled level there.
    for (int number = formats::lowest_level; number <= highest_level; ++number) {
        if (fits(number) && bundled_file(formats::level_file_name(number)) == nullptr) return number;
    }
    throw sharing::CodeError("no level number up to 99 is free for " + kind);
}

fs::path backup_name(const fs::path& path) {
    fs::path backup = path.string() + ".bak";
    for (int n = 2; fs::exists(backup); ++n) backup = path.string() + ".bak" + std::to_string(n);
    return backup;
}

}  // namespace

LevelShare share_level(int number, const fs::path& directory) {
    LevelShare share;
    const fs::path path = directory / formats::level_file_name(number);
    if (!fs::exists(path)) {
        share.report = path.string() + ": there is no such file";
        return share;
    }
    const LevelCheck check = check_level_file(path);
    share.report = check.report;
    if (!check.passed) return share;
    sharing::SharedLevel level{number, {formats::level_file_name(number), file_text(path)}, own_pictures(directory)};
    share.code = sharing::encode_code(sharing::make_level_code(level));
    share.passed = true;
    return share;
}

sharing::SharedLevel accept_level_code(std::string_view code, bool check_win) {
    sharing::SharedLevel level = sharing::read_level_code(sharing::decode_code(code));
    for (const sharing::CodeFile& picture : level.pictures) {
        if (!bundled_picture(picture.name)) {
            throw sharing::CodeError("the code carries " + picture.name + ", which is not a picture of the game");
        }
    }
    if (check_win) check_winnable(level);
    return level;
}

std::vector<std::string> import_level(const LevelImport& request) {
    const sharing::SharedLevel level = accept_level_code(request.code);
    if (!fs::is_directory(request.directory)) throw sharing::CodeError(request.directory.string() + " is not a directory");
    const int number = free_number(request, formats::is_bonus_level(level.number));

    std::vector<std::string> lines;
    const std::string name = formats::level_file_name(number);
    write_file(request.directory / name, level.level.bytes);
    lines.push_back("wrote " + (request.directory / name).string() + " (level " + std::to_string(number) +
                    ", shared as level " + std::to_string(level.number) + ")");
    if (level.pictures.empty()) return lines;
    if (!request.pictures) {
        std::string names;
        for (const sharing::CodeFile& picture : level.pictures) names += " " + picture.name;
        lines.push_back("left out the pictures the code carries (--pictures writes them):" + names);
        return lines;
    }
    for (const sharing::CodeFile& picture : level.pictures) {
        const fs::path path = request.directory / picture.name;
        std::string line = "wrote " + path.string();
        if (holds_something(path)) {
            if (file_text(path) == picture.bytes) continue;
            const fs::path backup = backup_name(path);
            fs::copy_file(path, backup);
            line += " (the one it replaced is " + backup.string() + ")";
        }
        write_file(path, picture.bytes);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tools
