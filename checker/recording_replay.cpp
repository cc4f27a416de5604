#include "checker/recording_replay.h"

#include "console/files/whole_file.h"

#include <algorithm>

#include "console/hosts/headless/headless_host.h"
#include "formats/level_file.h"
#include "startup/kvaplin/settings_from_options.h"
#include "startup/programs.h"
#include "startup/recordings.h"
#include "tools/content/content_compiler.h"
#include "checker/level_replay.h"
#include "checker/level_search.h"
#include "console/files/scratch_directory.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Hears how the replayed program ended, and nothing else.
class EndingRecorder : public console::InputRecorder {
public:
    console::RecordingEnd ending = console::RecordingEnd::aborted;
    void record(const console::RecordedInput&) override {}
    void finish(console::RecordingEnd how) override { ending = how; }
};

std::vector<std::string> kvaplin_data_extensions() {
    const auto& extensions = startup::kvaplin_program().data_file_extensions;
    return {extensions.begin(), extensions.end()};
}

// The data files of `directory` that the win of `level_number` reads: the pictures, the level,
// and the next level, whose start follows the win.
std::vector<console::DataFile> files_read_by_level_play(int level_number, const fs::path& directory) {
    std::vector<std::string> read = game::picture_file_names();
    read.push_back(formats::level_file_name(level_number));
    read.push_back(formats::level_file_name(level_number + 1));
    std::vector<console::DataFile> files = console::data_files(directory, kvaplin_data_extensions());
    std::erase_if(files, [&](const console::DataFile& file) {
        return std::find(read.begin(), read.end(), file.name) == read.end();
    });
    return files;
}

// "1 point", "2 points".
std::string counted(int count, std::string_view one, std::string_view more) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

}  // namespace

game::Settings game_settings(const startup::Options& options) {
    return game::settings_from_options(options);
}

std::string solution_recording(int level_number, const fs::path& directory) {
    const fs::path level_file = directory / formats::level_file_name(level_number);
    std::error_code error;
    if (fs::file_size(level_file, error) == 0 || error) {
        throw ContentError(level_file.string() + ": no level " + std::to_string(level_number) + " there");
    }
    const LevelSource level = parse_level(decompile_level(level_file));
    const std::string name = "level " + std::to_string(level_number) + " \"" + level.title + "\": ";
    const SearchResult search = search_level(level.cells, level_number);
    if (!search.won && !formats::is_bonus_level(level_number)) throw ContentError(name + search.summary());

    startup::Options options;
    options.level = level_number;
    options.responsive_keys = false;  // the replay of the win plays with the exact flush
    const std::vector<console::DataFile> files = files_read_by_level_play(level_number, directory);
    console::RecordingWriter writer({"kvaplin", std::string(startup::build_version()),
                                     startup::recorded_arguments(options), files});
    const fs::path source = fs::absolute(directory);
    const console::files::ScratchDirectory scratch("kvcheck");
    for (const console::DataFile& file : files) {
        console::files::copy_small_file(source / file.name, file.name, console::files::whole_file_limit);
    }
    const ReplayResult replayed = replay_level_here(
        level, level_number, search.keys,
        {.wait_out_bonus = !search.won, .recorder = &writer, .menu_enter = std::chrono::seconds(1), .first_level = {}});
    if (!replayed.won) throw ContentError(name + "the search won it, but the game did not: " + replayed.report);
    writer.finish(console::RecordingEnd::cut);
    return writer.text();
}

HeadlessReplay replay_headless(const std::function<void(console::Console&)>& attach, const game::Settings& settings) {
    console::HeadlessHost host;
    // Only the recording's times move the clock; the host's script is empty.
    host.set_idle_limit(std::chrono::hours(24 * 365));
    console::Console console(host, "kvaplin");
    game::Game game(console, settings);
    EndingRecorder ending;
    attach(console);
    console.record_inputs(ending);
    HeadlessReplay result;
    try {
        result.status = console.run([&] { game.run(); });
    } catch (const console::HeadlessHost::ScriptEnded&) {
        // Only a report's end prompt waits for a key no replay gives: a fatal error, already
        // reported on standard error, ended the game.
        result.status = 1;
    }
    result.ending = ending.ending;
    result.level = game.level_number();
    result.points = game.points();
    result.lives = game.lives();
    result.frames = host.frames_presented();
    result.length = host.now();
    return result;
}

std::string game_state_text(const HeadlessReplay& replay) {
    // The game is over when a life is lost with no spare one left: the count stands below 0 then.
    const bool game_over = replay.lives < 0;
    const int lives = game_over ? 0 : replay.lives;
    return "level " + std::to_string(replay.level) + ", " + counted(replay.points, "point", "points") + ", " +
           counted(lives, "life", "lives") + (game_over ? ", game over" : "");
}

}  // namespace tools
