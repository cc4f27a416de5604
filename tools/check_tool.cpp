// kvcheck: proves that levels can be won. For each level source (NN.txt) or level file
// (uroven<N>.ur) it searches for a winning key sequence; with --stats it measures the best win.

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content_compiler.h"
#include "tools/level_check.h"
#include "tools/stats_table.h"

namespace {

// The initial values are those of a run without options: the win is replayed and no table is
// printed.
struct Settings {
    bool replay = true;
    bool stats = false;
    std::vector<std::string> files;
};

// `apply` is a plain function pointer, so the lambdas in the table below must not capture
// anything; they reach the settings through their parameter.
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

// Reads the same table that read_arguments searches, so a new entry there is accepted and listed
// here without further changes.
void print_usage(std::ostream& out) {
    out << "usage: kvcheck [OPTION]... LEVEL...   (NN.txt sources or uroven<N>.ur files)\n";
    for (const Option& option : options) out << "  " << option.name << "  " << option.help << '\n';
}

// Fills `settings`; false after an unknown option or without a level.
bool read_arguments(const std::vector<std::string>& arguments, Settings& settings) {
    for (const std::string& argument : arguments) {
        // Options may stand before, between or after the levels. A level file whose own name
        // starts with two hyphens has to be given with a path, such as ./--a.txt.
        if (argument.starts_with("--")) {
            const auto option = std::find_if(options.begin(), options.end(),
                                             [&](const Option& known) { return known.name == argument; });
            if (option == options.end()) {
                std::cerr << "kvcheck: unknown option " << argument << '\n';
                return false;
            }
            option->apply(settings);
        } else {
            settings.files.push_back(argument);
        }
    }
    return !settings.files.empty();
}

int check_levels(const Settings& settings) {
    int failures = 0;
    for (const std::string& file : settings.files) {
        // The try stands inside the loop, so a file that throws counts as one failure and the
        // files after it are still checked.
        try {
            const tools::LevelCheck check = tools::check_level_file(file, settings.replay);
            std::cout << file << ": " << check.report << '\n';
            if (!check.passed) ++failures;
        } catch (const std::exception& error) {
            std::cout << file << ": " << error.what() << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

int print_stats(const Settings& settings) {
    int failures = 0;
    // Collected during the loop and printed after it, because a line between two rows would break
    // the Markdown table.
    std::string places;
    std::cout << tools::stats_table_header() << '\n';
    for (const std::string& file : settings.files) {
        try {
            const tools::LevelSource level = tools::read_level_file(file);
            const int number = tools::level_number_of(file);
            const tools::LevelStatsCheck check = tools::check_level_stats(level, number, settings.replay);
            if (check.passed) {
                std::cout << tools::stats_table_row(number, level.title, check.stats) << '\n';
                if (const std::string where = tools::stats_places(number, check.stats); !where.empty()) {
                    // Each entry starts with a line break. As the last table row has already ended
                    // its line, the first entry's break leaves an empty line between the table and
                    // the list.
                    places += '\n' + where;
                }
            } else {
                // Sent to standard error, so that standard output holds rows of passed levels only
                // and can be saved as it is.
                std::cerr << file << ": " << check.report << '\n';
                ++failures;
            }
        } catch (const std::exception& error) {
            std::cerr << file << ": " << error.what() << '\n';
            ++failures;
        }
    }
    if (!places.empty()) std::cout << places << '\n';
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    // A command line that cannot be used gives status 2, which keeps it apart from the 1 of a
    // level that failed.
    if (!read_arguments(std::vector<std::string>(argv + 1, argv + argc), settings)) {
        print_usage(std::cerr);
        return 2;
    }
    return settings.stats ? print_stats(settings) : check_levels(settings);
}
