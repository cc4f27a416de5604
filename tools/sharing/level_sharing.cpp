#include "tools/sharing/level_sharing.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "console/errors/errors.h"
#include "console/files/whole_file.h"
#include "console/text/printable.h"
#include "formats/level_file.h"
#include "sharing/level_code.h"
#include "tools/sharing/bundled_files.h"
#include "checker/level_check.h"
#include "console/files/scratch_directory.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

using formats::highest_level;

// The bytes of a file of the play folder; a file that is not there or cannot be read refuses the
// share or import with the file's name and the system's reason.
std::string file_text(const fs::path& path) {
    try {
        if (std::optional<std::string> bytes = console::files::read_small_file(path, console::files::whole_file_limit)) {
            return std::move(*bytes);
        }
    } catch (const console::files::FileError& error) {
        throw sharing::CodeError(error.what());
    }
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

// The level of the code, checked in a scratch directory under the number it was shared as, with
// the pictures it carries in place: the game loads them as it will in the play folder.
void check_winnable(const sharing::SharedLevel& level) {
    const console::files::ScratchDirectory scratch("kvcheck-import");
    scratch.add_file(level.level.name, level.level.bytes);
    ReplayFiles pictures;
    for (const sharing::CodeFile& picture : level.pictures) pictures.push_back({picture.name, picture.bytes});
    LevelCheck check;
    try {
        check = check_level_file(scratch.path() / level.level.name, true, pictures);
    } catch (const console::FatalError& error) {
        // The game itself stops on a file of the code, as it would in the play folder.
        throw sharing::CodeError("the game stops on the code's files with \"" + std::string(error.what()) + "\"" +
                                 (error.file_context().empty() ? "" : " (" + error.file_context() + ")"));
    } catch (const std::exception& error) {
        std::string reason = error.what();
        // The scratch file's name, before the first ": ", means nothing to the player.
        if (const std::size_t name_end = reason.find(": "); name_end != std::string::npos) reason.erase(0, name_end + 2);
        throw sharing::CodeError("the level in the code cannot be checked: " + reason);
    }
    if (!check.passed) throw sharing::CodeError("the level in the code cannot be won: " + check.report);
}

int free_number(const LevelImport& request, bool bonus) {
    // Only a number whose file is missing or empty is free; anything else there (a folder, a
    // symlink, a FIFO) is never replaced either.
    const auto fits = [&](int number) {
        return formats::is_bonus_level(number) == bonus &&
               entry_at(request.directory / formats::level_file_name(number)) == Entry::free;
    };
    const std::string kind = bonus ? "a bonus level" : "a level that is not a bonus level";
    if (request.number) {
        const int number = *request.number;
        if (formats::is_bonus_level(number) != bonus) {
            throw sharing::CodeError("the code holds " + kind + ", and level " + std::to_string(number) +
                                     (bonus ? " is not one" : " is one") + " (every tenth level is a bonus level)");
        }
        const Entry entry = entry_at(request.directory / formats::level_file_name(number));
        if (entry == Entry::regular) {
            throw sharing::CodeError(formats::level_file_name(number) + " already holds a level; it is never replaced");
        }
        if (entry == Entry::other) {
            throw sharing::CodeError(formats::level_file_name(number) + " is not a regular file; it is never replaced");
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

}  // namespace

LevelShare share_level(int number, const fs::path& directory) {
    LevelShare share;
    const fs::path path = directory / formats::level_file_name(number);
    if (!fs::exists(path)) {
        share.report = path.string() + ": there is no such file";
        return share;
    }
    const std::vector<sharing::CodeFile> pictures = own_pictures(directory);
    ReplayFiles replay_pictures;
    for (const sharing::CodeFile& picture : pictures) replay_pictures.push_back({picture.name, picture.bytes});
    LevelCheck check;
    try {
        check = check_level_file(path, true, replay_pictures);
    } catch (const console::FatalError& error) {
        share.report = "the game stops on the play folder's files with \"" + std::string(error.what()) + "\"" +
                       (error.file_context().empty() ? "" : " (" + error.file_context() + ")");
        return share;
    }
    share.report = check.report;
    if (!check.passed) return share;
    sharing::SharedLevel level{number, {formats::level_file_name(number), file_text(path)}, pictures};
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

namespace {

// One file of an import: written to its temporary first, put in place with the others.
struct Staged {
    console::files::NewFile file;
    std::optional<std::string> replaced;  // the bytes of the file it replaces, kept as a backup
    std::string line;                     // what the import says when it is done
};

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

std::vector<std::string> import_level(const LevelImport& request) {
    const sharing::SharedLevel level = accept_level_code(request.code);
    if (!fs::is_directory(request.directory)) {
        throw sharing::CodeError(console::printable(request.directory.string()) + " is not a directory");
    }
    const int number = free_number(request, formats::is_bonus_level(level.number));

    std::vector<std::string> lines;
    std::vector<Staged> staged;
    try {
        const std::string name = formats::level_file_name(number);
        const fs::path level_path = request.directory / name;
        Staged level_file{console::files::NewFile(level_path), std::nullopt,
                          "wrote " + console::printable(level_path.string()) + " (level " + std::to_string(number) +
                              ", shared as level " + std::to_string(level.number) + ")"};
        level_file.file.write(level.level.bytes);
        level_file.file.finish();
        staged.push_back(std::move(level_file));
        if (request.pictures) {
            for (const sharing::CodeFile& picture : level.pictures) {
                const fs::path path = request.directory / picture.name;
                std::optional<std::string> replaced;
                if (entry_at(path) == Entry::regular) {
                    replaced = file_text(path);
                    if (*replaced == picture.bytes) continue;
                }
                Staged picture_file{console::files::NewFile(path), std::move(replaced),
                                    "wrote " + console::printable(path.string())};
                picture_file.file.write(picture.bytes);
                picture_file.file.finish();
                staged.push_back(std::move(picture_file));
            }
        }
    } catch (const console::files::FileError& error) {
        throw ImportError(error.what());
    }
    put_all_in_place(staged);
    for (const Staged& file : staged) lines.push_back(file.line);
    if (!level.pictures.empty() && !request.pictures) {
        std::string names;
        for (const sharing::CodeFile& picture : level.pictures) names += " " + picture.name;
        lines.push_back("left out the pictures the code carries (--pictures writes them):" + names);
    }
    return lines;
}

}  // namespace tools
