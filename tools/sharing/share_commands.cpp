#include "tools/sharing/share_commands.h"

#include <iostream>

#include "formats/level_file.h"
#include "sharing/share_code.h"
#include "startup/command_line.h"
#include "tools/sharing/level_sharing.h"
#include "tools/sharing/run_sharing.h"

namespace tools {

namespace {

using formats::highest_level;
constexpr std::string_view default_site = "http://localhost:8000/";
constexpr std::string_view play_anchor = "#play=";
constexpr std::string_view watch_anchor = "#watch=";

int usage() {
    std::cerr << "Usage:\n" << share_commands_usage;
    return 2;
}

// The site given by "--site URL" at `at` (the whole rest of the arguments), or the default one;
// nothing when the arguments there are something else.
std::optional<std::string> site_argument(const std::vector<std::string>& arguments, std::size_t at) {
    if (arguments.size() == at) return std::string(default_site);
    if (arguments.size() != at + 2 || arguments[at] != "--site") return std::nullopt;
    std::string site = arguments[at + 1];
    if (!site.ends_with('/')) site += '/';
    return site;
}

int share_run(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return usage();
    const std::optional<std::string> site = site_argument(arguments, 3);
    if (!site) return usage();
    std::string code;
    try {
        code = tools::share_run(arguments[1], arguments[2]);
    } catch (const sharing::CodeError& error) {
        std::cerr << "kvcheck: the run is not shared: " << error.what() << '\n';
        return 1;
    }
    std::cout << code << '\n' << *site << "kvaplin.html" << watch_anchor << code << '\n' << std::flush;
    return std::cout ? 0 : 1;
}

int share(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return usage();
    const std::optional<int> number = startup::whole_number(arguments[1], formats::lowest_level, highest_level);
    if (!number) return usage();
    const int level = *number;
    const std::optional<std::string> site = site_argument(arguments, 3);
    if (!site) return usage();
    const LevelShare shared = share_level(level, arguments[2]);
    std::cerr << shared.report << '\n';
    if (!shared.passed) {
        std::cerr << "kvcheck: level " << level << " is not shared: no win was found\n";
        return 1;
    }
    std::cout << shared.code << '\n' << *site << "kvaplin.html" << play_anchor << shared.code << '\n' << std::flush;
    return std::cout ? 0 : 1;
}

// The code itself, the code after "#play=" in a link, or standard input for "-".
std::string code_argument(const std::string& argument) {
    if (argument == "-") {
        // No more than the longest level code and a line break or two: a larger input is refused
        // as too long without being read whole.
        std::string text(sharing::text_limit(sharing::CodeKind::level) + 16, '\0');
        std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(std::cin.gcount()));
        return text;
    }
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
            request.number = startup::whole_number(arguments[++i], formats::lowest_level, highest_level);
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
    } catch (const ImportError& error) {
        std::cerr << "kvcheck: nothing was imported: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

std::optional<int> run_share_command(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    const std::string& command = arguments.front();
    if (command != "--share" && command != "--import" && command != "--share-run") return std::nullopt;
    try {
        if (command == "--share-run") return share_run(arguments);
        return command == "--share" ? share(arguments) : import(arguments);
    } catch (const std::exception& error) {
        std::cerr << "kvcheck: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace tools
