/*
 * Carries out the kvcheck commands that write a level's win as a recording, play that win in a
 * window, or replay a given recording without one. run_recording_command picks the command by the
 * first argument, checks the others and turns exceptions into status 1. The two commands that run
 * the game make the user's paths absolute, then create a scratch directory, then copy the data
 * files into it under relative names. That order matters: relative paths from the command line
 * hold only while the working directory is still the one the program was started in.
 */
#include "tools/check/recording_commands.h"

#include <filesystem>
#include <iostream>

#include "console/files/whole_file.h"
#include "console/recording/recording_file.h"
#include "console/text/printable.h"
#include "formats/level_file.h"
#include "startup/programs.h"
#include "startup/recordings.h"
#include "startup/start.h"
#include "tools/content/content_compiler.h"
#include "checker/recording_replay.h"
#include "console/files/scratch_directory.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

using formats::highest_level;

// Returns the status 2 itself, so that a caller can print the help and end the command in one
// return statement.
int usage() {
    std::cerr << "Usage:\n" << recording_commands_usage;
    return 2;
}

// An argument after the command's last one: one line naming it, then the usage.
int refuse_extra(const std::string& command, const std::string& extra) {
    std::cerr << "kvcheck: " << command << ": '" << extra << "' is one argument too many\n";
    return usage();
}

// A value the command refuses: one line naming it and what it should be, then the usage.
int refuse(const std::string& command, const std::string& value, std::string_view wanted) {
    std::cerr << "kvcheck: " << command << ": '" << value << "' is not " << wanted << '\n';
    return usage();
}

// Copies the data files of `directory` into the working directory: the game may create a missing
// level file, which must not appear in the player's directory.
void copy_data_files(const fs::path& directory) {
    const auto& extensions = startup::kvaplin_program().data_file_extensions;
    for (const console::DataFile& file : console::data_files(directory, {extensions.begin(), extensions.end()})) {
        // The target is the bare name, so it lands in whatever directory is current: the scratch
        // directory has to exist before this function is called.
        console::files::copy_small_file(directory / file.name, file.name, console::files::whole_file_limit);
    }
}

int write_solution(int level, const fs::path& directory) {
    const std::string recording = solution_recording(level, directory);
    // Flushed before the stream is tested below, so that a failed write, for instance to a full
    // disk, gives status 1 instead of passing as a complete recording.
    std::cout << recording << std::flush;
    return std::cout ? 0 : 1;
}

int show_solution(int level, const fs::path& directory, std::optional<double> speed) {
    const std::string recording = solution_recording(level, directory);
    // Resolved before the scratch directory is made; afterwards a relative path would be looked up
    // in the wrong place.
    const fs::path source = fs::absolute(directory);
    const console::files::ScratchDirectory scratch("kvcheck");
    copy_data_files(source);
    // The relative name here and in options.replay must agree, since the recording is handed to
    // the game as a file.
    console::files::write_whole_file("solution.rec", recording);
    startup::Options options;
    options.replay = "solution.rec";
    options.speed = speed;
    return startup::run_with_options(startup::kvaplin_program(), options,
                                     [](console::Console& console, const startup::Options& replayed) {
                                         game::Game(console, game_settings(replayed)).run();
                                     });
}

// The warnings about the directory's files come after the replay, naming only the files of the
// levels it played.
int replay_recording(const fs::path& file, const fs::path& directory) {
    // A code or link given itself is not a file name.
    std::error_code no_file;
    // The overload with an error code returns false where the other would throw, for example on a
    // run code longer than a file name may be. Such an argument is passed on unchanged.
    const std::string recording_argument = fs::exists(file, no_file) ? fs::absolute(file).string() : file.string();
    const fs::path source = fs::absolute(directory);
    const console::files::ScratchDirectory scratch("kvcheck");
    copy_data_files(source);
    startup::Options options;
    options.replay = recording_argument;
    options.speed = 0;
    std::string refused;
    auto prepared = startup::RunRecording::prepare(startup::kvaplin_program(), options, refused, {"kvcheck", true});
    std::cerr << refused;
    // An int is an exit status and ends the command here, so the std::get below finds the
    // recording. `prepared` keeps owning it and must outlive the replay and the warnings that
    // follow.
    if (const int* status = std::get_if<int>(&prepared)) return *status;
    startup::RunRecording& recording = *std::get<std::unique_ptr<startup::RunRecording>>(prepared);
    const HeadlessReplay replayed =
        replay_headless([&](console::Console& console) { recording.attach(console); }, game_settings(options));
    for (const std::string& warning : recording.file_warnings(replayed.level)) std::cerr << "kvcheck: warning: " << warning << '\n';
    // A code given itself is not repeated.
    const std::string shown = recording_argument.size() < 200 ? console::printable(file.string()) : "the run";
    if (replayed.ending == console::RecordingEnd::fatal_error) {
        // The game's report, on standard error, says which error and where.
        std::cout << shown << ": the game stopped on a fatal error\n";
        // A fatal error never ends in success: status 0 becomes 1, while a status such as 3 is
        // passed on.
        return replayed.status == 0 ? 1 : replayed.status;
    }
    // The replay counts as parted only when status 1 and an aborted ending come together; any
    // other pair gets the second wording.
    std::cout << shown << ": " << game_state_text(replayed) << "; "
              << (replayed.status == 1 && replayed.ending == console::RecordingEnd::aborted
                      ? "the replay parted from the recording"
                      : "the replay followed the recording to its end")
              << '\n';
    return replayed.status;
}

}  // namespace

std::optional<int> run_recording_command(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    const std::string& command = arguments.front();
    if (command != "--solution" && command != "--show" && command != "--replay") return std::nullopt;
    try {
        if (command == "--replay") {
            if (arguments.size() < 3) return usage();
            if (arguments.size() > 3) return refuse_extra(command, arguments[3]);
            return replay_recording(arguments[1], arguments[2]);
        }
        if (arguments.size() < 3) return usage();
        // The range comes from the constants of the formats code but the message below spells it
        // out, so the two have to be changed together.
        const std::optional<int> level = startup::whole_number(arguments[1], formats::lowest_level, highest_level);
        if (!level) return refuse(command, arguments[1], "a level number from 1 to 99");
        if (command == "--solution") {
            return arguments.size() == 3 ? write_solution(*level, arguments[2]) : refuse_extra(command, arguments[3]);
        }
        std::optional<double> speed;
        // Three arguments mean no speed, five with --speed in fourth place set one. Anything else,
        // such as `--show 7 DIR --speed`, is refused by naming the fourth argument.
        if (arguments.size() == 5 && arguments[3] == "--speed") {
            speed = startup::decimal_number(arguments[4], 0, 100);
            // Tests whether a number was read, not its value, so a speed of 0 is not refused here.
            if (!speed) return refuse("--speed", arguments[4], "a number from 0 to 100");
        } else if (arguments.size() != 3) {
            return refuse_extra(command, arguments[3]);
        }
        return show_solution(*level, arguments[2], speed);
    } catch (const std::exception& error) {
        std::cerr << "kvcheck: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace tools
