/*
 * Picks the folder the game plays in and makes it the working directory. A folder named in the
 * options comes first; otherwise, when bundled content is given and the current folder holds no
 * game files, the player's data folder is filled from that content and used; in the remaining case
 * nothing changes. File names given relative to the starting folder are made absolute before the
 * directory changes, because afterwards they would point elsewhere.
 */
#include "startup/play_folder.h"

#include <cstdlib>
#include <system_error>

#include "console/files/whole_file.h"

namespace startup {
namespace {

namespace fs = std::filesystem;

// No bundled level or picture file comes near this.
constexpr std::size_t largest_bundled_file = 1 << 20;

// The comparison is case-sensitive, and a file called just ".ur" does not count, since a leading
// dot starts a name and not an extension.
bool is_game_file(const fs::path& name) {
    const fs::path extension = name.extension();
    return extension == ".ur" || extension == ".obr";
}

// A relative or empty value of the variable is passed over in favour of HOME. XDG_DATA_HOME=/data
// gives /data/kvaplin; without it, HOME=/home/user gives /home/user/.local/share/kvaplin.
std::optional<fs::path> folder_from_environment(const char* variable, const fs::path& below_home) {
    const char* set = std::getenv(variable);
    if (set != nullptr && fs::path(set).is_absolute()) return fs::path(set) / "kvaplin";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return fs::path(home) / below_home / "kvaplin";
}

// A file name given relative to where the program was started, as it is found from anywhere; with
// `only_if_there`, only a name of something that is there (a replay's may be a run code instead,
// and what --play takes a level code).
void keep_in_start_folder(std::optional<std::string>& name, bool only_if_there) {
    if (!name || fs::path(*name).is_absolute()) return;
    std::error_code error;
    if (only_if_there && !fs::exists(*name, error)) return;
    const fs::path absolute = fs::absolute(*name, error);
    if (!error) name = absolute.string();
}

}  // namespace

// Goes by names alone and stops at the first match. A folder that cannot be read counts as holding
// none.
bool holds_game_files(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (is_game_file(entry->path().filename())) return true;
    }
    return false;
}

std::optional<fs::path> player_data_folder() { return folder_from_environment("XDG_DATA_HOME", ".local/share"); }

std::optional<fs::path> bundled_content_folder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    // Two steps up from the program and down again: /usr/bin/kvaplin leads to
    // /usr/share/kvaplin/content. The first level's file must be there, or the program counts as
    // not installed.
    const fs::path content = program.parent_path().parent_path() / "share" / "kvaplin" / "content";
    if (!fs::is_regular_file(content / "uroven1.ur", error)) return std::nullopt;
    return content;
}

std::optional<std::string> seed_play_folder(const fs::path& content, const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return folder.string() + ": " + error.message();
    for (fs::directory_iterator entry(content, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path name = entry->path().filename();
        if (!is_game_file(name)) continue;
        const fs::path target = folder / name;
        // Looks at the name itself without following a link, so a link whose target is gone still
        // counts as present and is left alone.
        const fs::file_status status = fs::symlink_status(target, error);
        // A missing target is the normal case on a first start and may come with an error code, so
        // only other failures end the copying.
        if (error && status.type() != fs::file_type::not_found) return target.string() + ": " + error.message();
        error.clear();
        // An empty regular file is filled again as if it were missing. Anything else under that
        // name stays, so levels the player has changed survive later starts.
        const bool empty_file = status.type() == fs::file_type::regular && fs::file_size(target, error) == 0 && !error;
        if (status.type() != fs::file_type::not_found && !empty_file) continue;
        try {
            const std::optional<std::string> bytes = console::files::read_small_file(entry->path(), largest_bundled_file);
            if (bytes) console::files::write_whole_file(target, *bytes);
        } catch (const console::files::FileError& failed) {
            // Files copied before the failure remain, and the next start goes on with those still
            // missing.
            return failed.what();
        }
    }
    if (error) return content.string() + ": " + error.message();
    return std::nullopt;
}

std::optional<std::string> enter_play_folder(Options& options, const std::optional<fs::path>& content, std::string& said) {
    std::error_code error;
    std::optional<fs::path> folder;
    if (options.play_dir) {
        folder = *options.play_dir;
        if (!fs::is_directory(*folder, error)) return *options.play_dir + ": there is no such folder";
    } else if (content && !holds_game_files(fs::current_path(error))) {
        folder = player_data_folder();
        if (!folder) return "this folder holds no game files, and neither XDG_DATA_HOME nor HOME is set for the player's";
        if (std::optional<std::string> failed = seed_play_folder(*content, *folder)) return failed;
        said = "this folder holds no level or picture files: playing in " + folder->string() +
               " (--play-dir . plays here)";
    }
    if (!folder) return std::nullopt;
    // The recording is yet to be written, so its name is made absolute without asking whether it
    // exists: "run1" given in /tmp becomes /tmp/run1.
    keep_in_start_folder(options.record, false);
    keep_in_start_folder(options.replay, true);
    keep_in_start_folder(options.play, true);
    // This changes the directory of the whole process, so it comes last, once the names above are
    // fixed.
    fs::current_path(*folder, error);
    if (error) return folder->string() + ": " + error.message();
    return std::nullopt;
}

}  // namespace startup
