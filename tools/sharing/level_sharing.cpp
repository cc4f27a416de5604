#include "tools/sharing/level_sharing.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>

#include "checker/level_check.h"
#include "console/errors/errors.h"
#include "console/files/scratch_directory.h"
#include "console/files/whole_file.h"
#include "console/text/printable.h"
#include "formats/level_file.h"
#include "sharing/level_code.h"
#include "tools/sharing/bundled_files.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

using formats::highest_level;

// The bytes of a file of the play folder, or nothing when there is none; a file that cannot be
// read refuses the share or import with the file's name and the system's reason.
std::optional<std::string> present_text(const fs::path& path) {
    try {
        return console::files::read_small_file(path, console::files::whole_file_limit);
    } catch (const console::files::FileError& error) {
        throw sharing::CodeError(error.what());
    }
}

// The bytes of a file that must be there.
std::string file_text(const fs::path& path) {
    if (std::optional<std::string> bytes = present_text(path)) return std::move(*bytes);
    throw sharing::CodeError(console::printable(path.string()) + ": there is no such file");
}

// What is at a name in the play folder, without following a symlink.
enum class Entry { free, regular, other };

Entry entry_at(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return Entry::free;
    if (!fs::is_regular_file(status)) return Entry::other;
    return fs::file_size(path, error) == 0 && !error ? Entry::free : Entry::regular;
}

bool holds_something(const fs::path& path) { return entry_at(path) == Entry::regular; }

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
        const fs::path path = directory / bundled.name;
        if (!holds_something(path)) continue;
        std::string bytes = file_text(path);
        if (bytes != bundled.bytes) pictures.push_back({bundled.name, std::move(bytes)});
    }
    return pictures;
}

ReplayFiles replay_files_of(const std::vector<sharing::CodeFile>& pictures) {
    ReplayFiles files;
    for (const sharing::CodeFile& picture : pictures) files.push_back({picture.name, picture.bytes});
    return files;
}

std::string game_stop_text(const console::FatalError& error) {
    return "\"" + std::string(error.what()) + "\"" + (error.file_context().empty() ? "" : " (" + error.file_context() + ")");
}

// Each level of the code, checked in a scratch directory under the number it was shared as, with
// the pictures it carries in place: the game loads them as it will in the play folder.
void check_winnable(const sharing::SharedLevels& shared) {
    const std::string which = shared.levels.size() == 1 ? "the level in the code" : "a level of the pack";
    const ReplayFiles pictures = replay_files_of(shared.pictures);
    for (const sharing::CodeFile& level : shared.levels) {
        const console::files::ScratchDirectory scratch("kvcheck-import");
        scratch.add_file(level.name, level.bytes);
        LevelCheck check;
        try {
            check = check_level_file(scratch.path() / level.name, true, pictures);
        } catch (const console::FatalError& error) {
            // The game itself stops on a file of the code, as it would in the play folder.
            throw sharing::CodeError("the game stops on the code's files with " + game_stop_text(error));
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
    if (start < formats::lowest_level || start + count - 1 > highest_level) return false;
    for (int i = 0; i < count; ++i) {
        if (formats::is_bonus_level(start + i) != formats::is_bonus_level(shared.first_number() + i)) return false;
    }
    return true;
}

// The first number from which the directory holds every level of `shared` byte for byte.
std::optional<int> stored_at(const sharing::SharedLevels& shared, const fs::path& directory) {
    for (int start = formats::lowest_level; start <= highest_level; ++start) {
        if (!kinds_fit(shared, start)) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < shared.levels.size(); ++i) {
            const fs::path path = directory / formats::level_file_name(start + static_cast<int>(i));
            same = holds_something(path) && present_text(path) == shared.levels[i].bytes;
        }
        if (same) return start;
    }
    return std::nullopt;
}

// A pack whose first levels the directory holds already at numbers from `start`, with free
// numbers after them for the rest (a pack shared again once levels were added at its end): the
// start and how many are stored. A start asked for is the only one looked at.
std::optional<std::pair<int, std::size_t>> stored_beginning(const LevelImport& request,
                                                            const sharing::SharedLevels& shared) {
    const std::size_t count = shared.levels.size();
    for (int start = 1; start <= highest_level; ++start) {
        if ((request.number && start != *request.number) || !kinds_fit(shared, start)) continue;
        const auto path = [&](std::size_t i) { return request.directory / formats::level_file_name(start + static_cast<int>(i)); };
        std::size_t stored = 0;
        while (stored < count && holds_something(path(stored)) && present_text(path(stored)) == shared.levels[stored].bytes) {
            ++stored;
        }
        if (stored == 0 || stored == count) continue;
        bool rest_free = true;
        for (std::size_t i = stored; rest_free && i < count; ++i) {
            rest_free = entry_at(path(i)) == Entry::free &&
                        (request.number || bundled_file(formats::level_file_name(start + static_cast<int>(i))) == nullptr);
        }
        if (rest_free) return std::pair(start, stored);
    }
    return std::nullopt;
}

std::string kind_of(bool bonus) { return bonus ? "a bonus level" : "a level that is not a bonus level"; }

// The number the first level of the code goes to: the one asked for, or the first of a run of
// free numbers of the right kinds where no bundled level goes. Only a number whose file is
// missing or empty is free; anything else there (a folder, a symlink, a FIFO) is never replaced.
int free_start(const LevelImport& request, const sharing::SharedLevels& shared) {
    const int count = static_cast<int>(shared.levels.size());
    const auto entry = [&](int number) { return entry_at(request.directory / formats::level_file_name(number)); };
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
            if (entry(number) == Entry::regular) {
                throw sharing::CodeError(formats::level_file_name(number) + " already holds a level; it is never replaced");
            }
            if (entry(number) == Entry::other) {
                throw sharing::CodeError(formats::level_file_name(number) + " is not a regular file; it is never replaced");
            }
        }
        return start;
    }
    // The number of a bundled level is not free even where its file is missing: a start of the
    // programs puts the bundled level there.
    for (int start = formats::lowest_level; start <= highest_level; ++start) {
        bool fits = kinds_fit(shared, start);
        for (int i = 0; fits && i < count; ++i) {
            const int number = start + i;
            fits = entry(number) == Entry::free && bundled_file(formats::level_file_name(number)) == nullptr;
        }
        if (fits) return start;
    }
    if (count == 1) {
        throw sharing::CodeError("no level number up to 99 is free for " + kind_of(formats::is_bonus_level(shared.first_number())));
    }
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

// One file of an import: written to its temporary first, put in place with the others.
struct Staged {
    console::files::NewFile file;
    std::optional<std::string> replaced;  // the bytes of the file it replaces, kept as a backup
    std::string line;                     // what the import says when it is done
};

Staged staged_file(const fs::path& path, const std::string& bytes, std::optional<std::string> replaced, std::string line) {
    Staged staged{console::files::NewFile(path), std::move(replaced), std::move(line)};
    staged.file.write(bytes);
    staged.file.finish();
    return staged;
}

// Puts every staged file in place, or none: a failure takes back what was put in place and
// removes the backups made, and raises ImportError with the file's name and the system's reason.
void put_all_in_place(std::vector<Staged>& staged) {
    std::vector<fs::path> backups;
    std::size_t placed = 0;
    try {
        for (Staged& file : staged) {
            if (!file.replaced) continue;
            const fs::path backup = console::files::keep_backup(file.file.target());
            backups.push_back(backup);
            file.line += " (the one it replaced is " + console::printable(backup.string()) + ")";
        }
        for (Staged& file : staged) {
            file.file.put_in_place();
            ++placed;
        }
    } catch (const console::files::FileError& error) {
        std::error_code ignored;
        for (std::size_t index = 0; index < placed; ++index) {
            const Staged& file = staged[index];
            try {
                if (file.replaced) {
                    console::files::write_whole_file(file.file.target(), *file.replaced);
                } else {
                    fs::remove(file.file.target(), ignored);
                }
            } catch (const console::files::FileError&) {
                // The backup stays then: it holds what the file held.
                continue;
            }
        }
        for (const fs::path& backup : backups) fs::remove(backup, ignored);
        throw ImportError(error.what());
    }
}

}  // namespace

LevelShare share_levels(int first, int last, const fs::path& directory) {
    LevelShare share;
    const std::vector<sharing::CodeFile> pictures = own_pictures(directory);
    const ReplayFiles replay_pictures = replay_files_of(pictures);
    sharing::SharedLevels shared{{}, pictures};
    for (int number = first; number <= last; ++number) {
        const fs::path path = directory / formats::level_file_name(number);
        if (!fs::exists(path)) {
            share.report.push_back(path.string() + ": there is no such file");
            share.not_won.push_back(number);
            continue;
        }
        LevelCheck check;
        try {
            check = check_level_file(path, true, replay_pictures);
        } catch (const console::FatalError& error) {
            check.report = "the game stops on the play folder's files with " + game_stop_text(error);
        }
        share.report.push_back(check.report);
        if (!check.passed) share.not_won.push_back(number);
        shared.levels.push_back({formats::level_file_name(number), file_text(path)});
    }
    if (!share.not_won.empty()) return share;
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
    if (!fs::is_directory(request.directory)) {
        throw sharing::CodeError(console::printable(request.directory.string()) + " is not a directory");
    }
    const std::size_t count = shared.levels.size();

    std::vector<std::string> lines;
    std::vector<Staged> staged;
    std::optional<int> unreached;
    int start = 0;
    std::vector<std::string> left_out;
    try {
        if (const std::optional<int> stored = stored_at(shared, request.directory)) {
            lines.push_back("already stored as " + level_names(*stored, count) + "; nothing written for " +
                            (count == 1 ? "it" : "them"));
        } else {
            std::size_t first_written = 0;
            if (const auto beginning = stored_beginning(request, shared)) {
                std::tie(start, first_written) = *beginning;
                lines.push_back("already stored as " + level_names(start, first_written));
            } else {
                start = free_start(request, shared);
            }
            for (std::size_t i = first_written; i < count; ++i) {
                const int number = start + static_cast<int>(i);
                const fs::path path = request.directory / formats::level_file_name(number);
                staged.push_back(staged_file(path, shared.levels[i].bytes, std::nullopt,
                                             "wrote " + console::printable(path.string()) + " (level " +
                                                 std::to_string(number) + ", shared as level " +
                                                 std::to_string(shared.first_number() + static_cast<int>(i)) + ")"));
            }
            unreached = game_end_before(request.directory, start);
        }
        // The pictures that would change what the game shows here.
        for (const sharing::CodeFile& picture : shared.pictures) {
            const fs::path path = request.directory / picture.name;
            std::optional<std::string> replaced;
            if (entry_at(path) == Entry::regular) {
                replaced = file_text(path);
                if (*replaced == picture.bytes) continue;
            } else if (picture.bytes == bundled_file(picture.name)->bytes) {
                continue;  // the bundled picture goes there anyway
            }
            if (!request.pictures) {
                left_out.push_back(picture.name);
                continue;
            }
            staged.push_back(staged_file(path, picture.bytes, std::move(replaced), "wrote " + console::printable(path.string())));
        }
    } catch (const console::files::FileError& error) {
        throw ImportError(error.what());
    }
    put_all_in_place(staged);
    for (const Staged& file : staged) lines.push_back(file.line);
    if (!left_out.empty()) {
        std::string names;
        for (const std::string& name : left_out) names += " " + name;
        lines.push_back("left out the pictures the code carries (--pictures writes them):" + names);
    }
    if (unreached) {
        lines.push_back("a game started at level 1 does not reach level " + std::to_string(start) + ": it ends at " +
                        formats::level_file_name(*unreached) + ", which holds no level (kvaplin --level " +
                        std::to_string(start) + " starts there)");
    }
    return lines;
}

}  // namespace tools
