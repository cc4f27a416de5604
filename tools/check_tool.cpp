// kvcheck: proves that levels can be won. For each level source (NN.txt) or level file
// (uroven<N>.ur) it searches for a winning key sequence.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "startup/command_line.h"
#include "tools/content_compiler.h"
#include "tools/level_check.h"

namespace {

constexpr std::string_view usage = "Usage: kvcheck [OPTION]... LEVEL...   (NN.txt sources or uroven<N>.ur files)\n";
constexpr std::string_view help = R"(Searches each level for a winning key sequence and replays the win through the game.
Prints one line per level; ends with status 0 when every level is won, 1 otherwise.

Options:
  --no-replay  search only; do not replay the win through the game
  --help       show this help and end
  --version    show the version and end
)";

// Status 0 after --help or --version, 2 after an unknown option; nothing when the levels are to be
// checked. "--" ends the options.
std::optional<int> read_options(std::vector<std::string>& arguments, bool& replay) {
    std::vector<std::string> files;
    bool options_ended = false;
    for (const std::string& argument : arguments) {
        if (options_ended || !argument.starts_with("--")) {
            files.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--help") {
            std::cout << usage << help;
            return 0;
        } else if (argument == "--version") {
            std::cout << startup::version_text(startup::Program{.name = "kvcheck"});
            return 0;
        } else if (argument == "--no-replay") {
            replay = false;
        } else {
            std::cerr << "kvcheck: unknown option '" << argument << "'\n" << usage;
            return 2;
        }
    }
    if (files.empty()) {
        std::cerr << "kvcheck: no level given\n" << usage;
        return 2;
    }
    arguments = std::move(files);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    bool replay = true;
    if (const std::optional<int> status = read_options(files, replay)) return *status;
    int failures = 0;
    for (const std::string& file : files) {
        try {
            const tools::LevelCheck check = tools::check_level_file(file, replay);
            std::cout << file << ": " << check.report << '\n';
            if (!check.passed) ++failures;
        } catch (const std::exception& error) {
            std::cout << file << ": " << error.what() << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
