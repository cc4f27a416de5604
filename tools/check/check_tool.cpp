// kvcheck: proves that levels can be won. For each level source (NN.txt) or level file
// (uroven<N>.ur) it searches for a winning key sequence; with --stats it measures the best win.

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/scratch_directory.h"
#include "startup/command_line.h"
#include "tools/content/content_compiler.h"
#include "checker/level_check.h"
#include "checker/level_faults.h"
#include "tools/check/recording_commands.h"
#include "tools/sharing/share_commands.h"
#include "tools/check/levels_in_parallel.h"
#include "tools/check/stats_table.h"

namespace {

struct Settings {
    // Stays true unless --no-replay clears it; check_levels and print_stats both hand it on to the
    // check of each level.
    bool replay = true;
    bool stats = false;
    std::vector<std::string> files;
};

// One row of the options table. The plain function pointer accepts only lambdas without captures,
// which lets the table be constexpr. print_help and read_arguments both walk the table, so a new
// row is listed and accepted at once.
struct Option {
    std::string_view name;
    std::string_view help;
    void (*apply)(Settings&);
};

// Every option of the command line.
constexpr std::array options{
    Option{"--no-replay", "search only; do not replay the win through the game",
           [](Settings& settings) { settings.replay = false; }},
    Option{"--stats", "measure the best win of each level and print the table with its difficulty figure",
           [](Settings& settings) { settings.stats = true; }},
};

// Counted from the start of the name, after the indent of two spaces. A name may have at most 13
// characters, because the unsigned subtraction in print_help would wrap: --no-replay has 11 and
// gets 2 spaces, --stats has 7 and gets 6.
constexpr std::size_t help_column = 13;  // where the help texts of the options start
constexpr std::string_view usage = "Usage: kvcheck [OPTION]... LEVEL...   (NN.txt sources or uroven<N>.ur files)\n";

void print_help(std::ostream& out) {
    out << usage
        << "Searches each level for a winning key sequence and replays the win through the game.\n"
           "Prints one line per level (with --stats one table row); ends with status 0 when every level\n"
           "is won, 1 otherwise.\n\nOptions:\n";
    const auto row = [&](std::string_view name, std::string_view text) {
        out << "  " << name << std::string(help_column - name.size(), ' ') << text << '\n';
    };
    for (const Option& option : options) row(option.name, option.help);
    row("--help", "show this help and end");
    row("--version", "show the version and end");
    out << "\nRecordings:\n" << tools::recording_commands_usage;
    out << "\nSharing levels:\n" << tools::share_commands_usage;
}

// Fills `settings`. Returns the exit status when the program ends here: 0 after --help or
// --version, 2 after an unknown option or without a level. "--" ends the options.
std::optional<int> read_arguments(const std::vector<std::string>& arguments, Settings& settings) {
    bool options_ended = false;
    for (const std::string& argument : arguments) {
        // Only a leading double dash marks an option, so -x counts as a level file. After "--"
        // even --stats is taken as a file name.
        if (options_ended || !argument.starts_with("--")) {
            settings.files.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--help") {
            // Arguments act from left to right: --help ahead of an unknown option ends with 0,
            // while behind one it is not reached and the status is 2.
            print_help(std::cout);
            return 0;
        } else if (argument == "--version") {
            std::cout << startup::version_text(startup::Program{.name = "kvcheck"});
            return 0;
        } else {
            const auto option = std::find_if(options.begin(), options.end(),
                                             [&](const Option& known) { return known.name == argument; });
            if (option == options.end()) {
                std::cerr << "kvcheck: unknown option '" << argument << "'\n" << usage;
                return 2;
            }
            option->apply(settings);
        }
    }
    if (settings.files.empty()) {
        std::cerr << "kvcheck: no level given\n" << usage;
        return 2;
    }
    return std::nullopt;
}

// The line that reports an error met while checking `file`: a content error names its file
// itself, any other error gets the file's name in front.
std::string error_line(const std::string& file, const std::exception& error) {
    // The cast looks at the type of the object that was thrown, so callers must catch and pass the
    // exception by reference; a copy made as std::exception would lose it.
    if (dynamic_cast<const tools::ContentError*>(&error) != nullptr) return error.what();
    return file + ": " + error.what();
}

// A failed level does not stop the run: the others are still checked, and the failure shows in the
// final status.
int check_levels(const Settings& settings) {
    int failures = 0;
    // The first callback may run in a forked child, where changes to this function's variables
    // would be lost, so it returns all it has to say in the report. The second runs in this
    // process, in the order of the files, and is the place to count.
    tools::check_levels_in_order(
        settings.files, tools::parallel_checks(),
        [&](const std::string& file) {
            // Caught here, before the general handler in check_levels_in_order, which puts the
            // file's name in front of every error and would name it twice for a content error.
            try {
                const tools::LevelCheck check = tools::check_level_file(file, settings.replay);
                return tools::LevelReport{.output = file + ": " + check.report + '\n', .passed = check.passed};
            } catch (const std::exception& error) {
                return tools::LevelReport{.output = error_line(file, error) + '\n', .passed = false};
            }
        },
        [&](const tools::LevelReport& report) {
            std::cout << report.output;
            std::cerr << report.errors;
            if (!report.passed) ++failures;
        });
    return failures == 0 ? 0 : 1;
}

// One level's row of the table, or why it has none.
tools::LevelReport level_stats(const std::string& file, bool replay) {
    try {
        // Asked before the file is read, so a level found missing gets this message instead of a
        // reading error.
        if (const std::optional<std::string> missing = tools::missing_level(file)) {
            return tools::LevelReport{.errors = file + ": " + *missing + '\n', .passed = false};
        }
        const tools::LevelSource level = tools::read_level_file(file);
        const int number = tools::level_number_of(file);
        const tools::LevelStatsCheck check = tools::check_level_stats(level, number, replay);
        // Failures travel in errors and rows in output, so standard output keeps nothing but the
        // table and its notes when it is redirected.
        if (!check.passed) return tools::LevelReport{.errors = file + ": " + check.report + '\n', .passed = false};
        tools::LevelReport report{.output = tools::stats_table_row(number, level.title, check.stats) + '\n'};
        // The notes cannot follow their row directly, as they would split the table; print_stats
        // gathers them and prints them below it. The leading newline sets each level's notes off
        // from what stands before.
        if (const std::string where = tools::stats_places(number, check.stats); !where.empty()) {
            report.notes = '\n' + where;
        }
        return report;
    } catch (const std::exception& error) {
        return tools::LevelReport{.errors = error_line(file, error) + '\n', .passed = false};
    }
}

int print_stats(const Settings& settings) {
    int failures = 0;
    std::string places;
    std::cout << tools::stats_table_header() << '\n';
    tools::check_levels_in_order(
        settings.files, tools::parallel_checks(),
        [&](const std::string& file) { return level_stats(file, settings.replay); },
        [&](const tools::LevelReport& report) {
            std::cout << report.output;
            std::cerr << report.errors;
            // Reports arrive in file order, so the gathered notes have the same order as the rows.
            places += report.notes;
            if (!report.passed) ++failures;
        });
    if (!places.empty()) std::cout << places << '\n';
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any command or check can run, so the handlers are in place by then, and forked
    // children inherit them.
    console::files::remove_scratch_directories_on_signals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // A status from either command ends the program here; only without one are the arguments read
    // as options and level files.
    if (const std::optional<int> status = tools::run_recording_command(arguments)) return *status;
    if (const std::optional<int> status = tools::run_share_command(arguments)) return *status;
    Settings settings;
    if (const std::optional<int> status = read_arguments(arguments, settings)) {
        return *status;
    }
    return settings.stats ? print_stats(settings) : check_levels(settings);
}
