/*
 * Handles the two command lines that turn a level into a share code and a code back into a level.
 * run_share_command picks the handler and turns standard exceptions into exit status 1; wrong
 * usage gives 2 and success 0. Results go to standard output, while usage, reports and errors go
 * to standard error, so that the output can be piped on its own.
 */
#include "tools/share_commands.h"

#include <iostream>
#include <iterator>

#include "sharing/share_code.h"
#include "startup/command_line.h"
#include "tools/level_sharing.h"

namespace tools {

namespace {

constexpr int highest_level = 99;
constexpr std::string_view default_site = "http://localhost:8000/";
constexpr std::string_view play_anchor = "#play=";

int usage() {
    std::cerr << "Usage:\n" << share_commands_usage;
    return 2;
}

int share(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return usage();
    const std::optional<int> number = startup::whole_number(arguments[1], 1, highest_level);
    if (!number) return usage();
    const int level = *number;
    std::string site(default_site);
    // Three arguments, counting the command itself, or five with --site are accepted; four, or
    // another option in that place, end in the usage text.
    if (arguments.size() == 5 && arguments[3] == "--site") {
        site = arguments[4];
        if (!site.ends_with('/')) site += '/';
    } else if (arguments.size() != 3) {
        return usage();
    }
    const LevelShare shared = share_level(level, arguments[2]);
    std::cerr << shared.report << '\n';
    if (!shared.passed) {
        std::cerr << "kvcheck: level " << level << " is not shared: no win was found\n";
        return 1;
    }
    std::cout << shared.code << '\n' << site << "kvaplin.html" << play_anchor << shared.code << '\n' << std::flush;
    // The flush above makes a failed write show in the stream state here, so a lost code does not
    // end with status 0.
    return std::cout ? 0 : 1;
}

// The code itself, the code after "#play=" in a link, or standard input for "-".
std::string code_argument(const std::string& argument) {
    if (argument == "-") return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (const std::size_t anchor = argument.find(play_anchor); anchor != std::string::npos) {
        return argument.substr(anchor + play_anchor.size());
    }
    return argument;
}

int import(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return usage();
    LevelImport request{code_argument(arguments[1]), arguments[2], std::nullopt, false};
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        if (arguments[i] == "--pictures") {
            request.pictures = true;
        } else if (arguments[i] == "--as" && i + 1 < arguments.size() && !request.number) {
            // Steps over the number as well as the option. A second --as, or one without a value,
            // falls through to the usage text.
            request.number = startup::whole_number(arguments[++i], 1, highest_level);
            if (!request.number) return usage();
        } else {
            return usage();
        }
    }
    try {
        for (const std::string& line : import_level(request)) std::cout << line << '\n';
    } catch (const sharing::CodeError& error) {
        std::cerr << "kvcheck: the code is refused: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

// Returns no value when the first argument is neither command, which leaves the caller free to
// handle the arguments itself.
std::optional<int> run_share_command(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    const std::string& command = arguments.front();
    if (command != "--share" && command != "--import") return std::nullopt;
    try {
        return command == "--share" ? share(arguments) : import(arguments);
    } catch (const std::exception& error) {
        std::cerr << "kvcheck: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace tools
