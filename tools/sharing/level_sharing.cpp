#include "tools/sharing/level_sharing.h"

#include <algorithm>

#include "checker/level_check.h"
#include "console/files/whole_file.h"
#include "formats/level_file.h"
#include "sharing/level_code.h"
#include "startup/scratch_directory.h"
#include "tools/sharing/bundled_files.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr int highest_level = 99;
// Far more than any level or picture file; a code refuses what is larger than those anyway.
constexpr std::size_t largest_file_read = 1024 * 1024;

// The bytes of a file, or "" when there is none.
std::string file_text(const fs::path& path) {
    try {
        return console::files::read_small_file(path, largest_file_read).value_or("");
    } catch (const console::files::FileError& error) {
        throw sharing::CodeError(error.what());
    }
}

bool holds_something(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return !error && size > 0;
}

const sharing::CodeFile* bundled_picture(std::string_view name) {
    return name.ends_with(".obr") ? bundled_file(name) : nullptr;
}

// "uroven13.ur", or "uroven13.ur to uroven17.ur" for several levels from `first`.
std::string level_names(int first, std::size_t count) {
    std::string names = formats::level_file_name(first);
    if (count > 1) names += " to " + formats::level_file_name(first + static_cast<int>(count) - 1);
    return names;
}

// The pictures of `directory` that the game would show differently from the bundled ones; an
// empty or missing file is seeded with the bundled picture, so it is not among them.
std::vector<sharing::CodeFile> own_pictures(const fs::path& directory) {
    std::vector<sharing::CodeFile> pictures;
    for (const sharing::CodeFile& bundled : bundled_files()) {
        if (!bundled_picture(bundled.name)) continue;
        std::string bytes = file_text(directory / bundled.name);
        if (!bytes.empty() && bytes != bundled.bytes) pictures.push_back({bundled.name, std::move(bytes)});
    }
    return pictures;
}

// Each level of the code, checked in a scratch directory under the number it was shared as.
void check_winnable(const sharing::SharedLevels& shared) {
    const std::string which = shared.levels.size() == 1 ? "the level in the code" : "a level of the pack";
    for (const sharing::CodeFile& level : shared.levels) {
        const startup::ScratchDirectory scratch("kvcheck-import");
        scratch.add_file(level.name, level.bytes);
        LevelCheck check;
        try {
            check = check_level_file(scratch.path() / level.name);
        } catch (const std::exception& error) {
            std::string reason = error.what();
            // The scratch file's path, before the first ": ", means nothing to the player.
            if (const std::size_t name_end = reason.find(": "); name_end != std::string::npos) reason.erase(0, name_end + 2);
            throw sharing::CodeError(which + " cannot be checked: " + level.name + ": " + reason);
        }
        if (!check.passed) throw sharing::CodeError(which + " cannot be won: " + check.report);
    }
}

// Where the levels of `shared` may go: each number from `start` on is a bonus level exactly when
// the shared level there was one.
bool kinds_fit(const sharing::SharedLevels& shared, int start) {
    const int count = static_cast<int>(shared.levels.size());
    if (start < 1 || start + count - 1 > highest_level) return false;
    for (int i = 0; i < count; ++i) {
        if (formats::is_bonus_level(start + i) != formats::is_bonus_level(shared.first_number() + i)) return false;
    }
    return true;
}

// The first number from which the directory holds every level of `shared` byte for byte.
std::optional<int> stored_at(const sharing::SharedLevels& shared, const fs::path& directory) {
    for (int start = 1; start <= highest_level; ++start) {
        if (!kinds_fit(shared, start)) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < shared.levels.size(); ++i) {
            same = file_text(directory / formats::level_file_name(start + static_cast<int>(i))) == shared.levels[i].bytes;
        }
        if (same) return start;
    }
    return std::nullopt;
}

std::string kind_of(bool bonus) { return bonus ? "a bonus level" : "a level that is not a bonus level"; }

// The number the first level of the code goes to: the one asked for, or the first of a run of
// free numbers of the right kinds where no bundled level goes.
int free_start(const LevelImport& request, const sharing::SharedLevels& shared) {
    const int count = static_cast<int>(shared.levels.size());
    const auto free_here = [&](int number) { return !holds_something(request.directory / formats::level_file_name(number)); };
    if (request.number) {
        const int start = *request.number;
        if (start + count - 1 > highest_level) {
            throw sharing::CodeError("the code holds " + std::to_string(count) + " levels, which do not fit from level " +
                                     std::to_string(start) + " up to level 99");
        }
        for (int i = 0; i < count; ++i) {
            const int number = start + i;
            const bool bonus = formats::is_bonus_level(shared.first_number() + i);
            if (formats::is_bonus_level(number) != bonus) {
                const std::string what = count == 1 ? "the code holds " : "the pack's level " + shared.levels[i].name + " is ";
                throw sharing::CodeError(what + kind_of(bonus) + ", and level " + std::to_string(number) +
                                         (bonus ? " is not one" : " is one") + " (every tenth level is a bonus level)");
            }
            if (!free_here(number)) {
                throw sharing::CodeError(formats::level_file_name(number) + " already holds a level; it is never replaced");
            }
        }
        return start;
    }
    // The number of a bundled level is not free even where its file is missing: a start of the
    // programs puts the bundled level there.
    for (int start = 1; start <= highest_level; ++start) {
        bool fits = kinds_fit(shared, start);
        for (int i = 0; fits && i < count; ++i) {
            const int number = start + i;
            fits = free_here(number) && bundled_file(formats::level_file_name(number)) == nullptr;
        }
        if (fits) return start;
    }
    if (count == 1) throw sharing::CodeError("no level number up to 99 is free for " + kind_of(formats::is_bonus_level(shared.first_number())));
    throw sharing::CodeError("no " + std::to_string(count) + " consecutive level numbers up to 99 are free for the pack");
}

// The first level below `number` at which a game started at level 1 ends: a file that holds no
// level, or none where no bundled level is put back.
std::optional<int> game_end_before(const fs::path& directory, int number) {
    for (int level = 1; level < number; ++level) {
        const std::string name = formats::level_file_name(level);
        switch (formats::level_presence((directory / name).string())) {
            case formats::LevelPresence::holds_level: continue;
            case formats::LevelPresence::missing:
                if (bundled_file(name) != nullptr) continue;
                return level;
            case formats::LevelPresence::no_level: return level;
        }
    }
    return std::nullopt;
}

}  // namespace

LevelShare share_levels(int first, int last, const fs::path& directory) {
    LevelShare share;
    sharing::SharedLevels shared;
    for (int number = first; number <= last; ++number) {
        const fs::path path = directory / formats::level_file_name(number);
        if (!fs::exists(path)) {
            share.report.push_back(path.string() + ": there is no such file");
            share.not_won.push_back(number);
            continue;
        }
        const LevelCheck check = check_level_file(path);
        share.report.push_back(check.report);
        if (!check.passed) share.not_won.push_back(number);
        shared.levels.push_back({formats::level_file_name(number), file_text(path)});
    }
    if (!share.not_won.empty()) return share;
    shared.pictures = own_pictures(directory);
    share.code = sharing::encode_code(sharing::make_levels_code(shared));
    share.passed = true;
    return share;
}

sharing::SharedLevels accept_levels_code(std::string_view code, bool check_win) {
    sharing::SharedLevels shared = sharing::read_levels_code(sharing::decode_code(code));
    for (const sharing::CodeFile& picture : shared.pictures) {
        if (!bundled_picture(picture.name)) {
            throw sharing::CodeError("the code carries " + picture.name + ", which is not a picture of the game");
        }
    }
    if (check_win) check_winnable(shared);
    return shared;
}

std::vector<std::string> import_levels(const LevelImport& request) {
    const sharing::SharedLevels shared = accept_levels_code(request.code);
    if (!fs::is_directory(request.directory)) throw sharing::CodeError(request.directory.string() + " is not a directory");
    const std::size_t count = shared.levels.size();

    // Everything is written to temporaries first and put in place only when all are ready.
    std::vector<console::files::NewFile> levels;
    std::vector<console::files::NewFile> pictures;
    const auto prepared = [](const fs::path& path, const std::string& bytes) {
        console::files::NewFile file(path);
        file.write(bytes);
        file.finish();
        return file;
    };
    std::vector<std::string> lines;
    std::optional<int> unreached;
    int start = 0;
    try {
        if (const std::optional<int> stored = stored_at(shared, request.directory)) {
            lines.push_back("already stored as " + level_names(*stored, count) + "; nothing written for " +
                            (count == 1 ? "it" : "them"));
        } else {
            start = free_start(request, shared);
            for (std::size_t i = 0; i < count; ++i) {
                const int number = start + static_cast<int>(i);
                const fs::path path = request.directory / formats::level_file_name(number);
                levels.push_back(prepared(path, shared.levels[i].bytes));
                lines.push_back("wrote " + path.string() + " (level " + std::to_string(number) + ", shared as level " +
                                std::to_string(shared.first_number() + static_cast<int>(i)) + ")");
            }
            unreached = game_end_before(request.directory, start);
        }

        // The pictures that would change what the game shows here.
        std::vector<const sharing::CodeFile*> new_pictures;
        for (const sharing::CodeFile& picture : shared.pictures) {
            const std::string present = file_text(request.directory / picture.name);
            if ((present.empty() ? bundled_file(picture.name)->bytes : present) != picture.bytes) {
                new_pictures.push_back(&picture);
            }
        }
        if (!request.pictures && !new_pictures.empty()) {
            std::string names;
            for (const sharing::CodeFile* picture : new_pictures) names += " " + picture->name;
            lines.push_back("left out the pictures the code carries (--pictures writes them):" + names);
        }
        std::vector<std::string> picture_lines;
        if (request.pictures) {
            for (const sharing::CodeFile* picture : new_pictures) {
                const fs::path path = request.directory / picture->name;
                pictures.push_back(prepared(path, picture->bytes));
                picture_lines.push_back("wrote " + path.string());
            }
        }
        for (console::files::NewFile& level : levels) level.put_in_place();
        // A replaced picture is kept just before the new one takes its place.
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (holds_something(pictures[i].target())) {
                picture_lines[i] += " (the one it replaced is " + console::files::keep_backup(pictures[i].target()).string() + ")";
            }
            pictures[i].put_in_place();
        }
        lines.insert(lines.end(), picture_lines.begin(), picture_lines.end());
    } catch (const console::files::FileError& error) {
        throw sharing::CodeError(error.what());
    }
    if (unreached) {
        lines.push_back("a game started at level 1 does not reach level " + std::to_string(start) + ": it ends at " +
                        formats::level_file_name(*unreached) + ", which holds no level (kvaplin --level " +
                        std::to_string(start) + " starts there)");
    }
    return lines;
}

}  // namespace tools
