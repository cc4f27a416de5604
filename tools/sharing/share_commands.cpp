/*
 * Runs kvcheck's sharing commands: run_share_command picks the handler by the first argument, and
 * the handler parses the rest, calls the sharing or import code and turns the outcome into text
 * and an exit status. Codes, links and the lines of an import go to standard output; reports,
 * hints and refusals go to standard error, so a code can be piped on its own. The status is 0 when
 * done, 1 when the work is refused or fails, and 2 when the arguments are wrong.
 */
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
// Used both ways: print_code writes it into a link and code_argument looks for it, so a link
// printed by --share can be handed to --import. The two must stay the same text.
constexpr std::string_view play_anchor = "#play=";
constexpr std::string_view watch_anchor = "#watch=";

int usage() {
    std::cerr << "Usage:\n" << share_commands_usage;
    return 2;
}

// The site given by "--site URL" at `at` (the whole rest of the arguments): "" when there is none,
// nothing when the arguments there are something else.
std::optional<std::string> site_argument(const std::vector<std::string>& arguments, std::size_t at) {
    if (arguments.size() == at) return std::string();
    // Exactly two arguments may be left, so anything after the URL is refused as well.
    if (arguments.size() != at + 2 || arguments[at] != "--site" || arguments[at + 1].empty()) return std::nullopt;
    std::string site = arguments[at + 1];
    if (!site.ends_with('/')) site += '/';
    return site;
}

// The code, then its link when a site is given; without one, a line on standard error says what a
// link needs.
int print_code(const std::string& code, const std::string& site, std::string_view anchor) {
    std::cout << code << '\n';
    if (!site.empty()) {
        std::cout << site << "kvaplin.html" << anchor << code << '\n';
    } else {
        std::cerr << "kvcheck: a link to it needs a site where the web edition is served: --site URL adds it "
                     "(README.md says how to publish the web edition)\n";
    }
    // Output may sit in a buffer until the flush, so the stream is tested only afterwards; tested
    // earlier, a full disk could still give status 0.
    std::cout << std::flush;
    return std::cout ? 0 : 1;
}

// "13" or "13-17": the first and last level, from 1 to 99, the first not above the last.
std::optional<std::pair<int, int>> level_range(const std::string& text) {
    // For "13-17" the dash is at 2, which gives "13" and "17". Without a dash, substr takes the
    // whole text and the last level is the first. "17-13" is refused further down.
    const std::size_t dash = text.find('-');
    const std::optional<int> first = startup::whole_number(text.substr(0, dash), formats::lowest_level, highest_level);
    const std::optional<int> last =
        dash == std::string::npos ? first : startup::whole_number(text.substr(dash + 1), formats::lowest_level, highest_level);
    if (!first || !last || *first > *last) return std::nullopt;
    return std::pair(*first, *last);
}

std::string range_text(int first, int last) {
    return first == last ? "level " + std::to_string(first) : "levels " + std::to_string(first) + " to " + std::to_string(last);
}

int share_run(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return usage();
    const std::optional<std::string> site = site_argument(arguments, 3);
    if (!site) return usage();
    std::string code;
    try {
        // The qualification is needed: inside this unnamed namespace the plain name finds only the
        // one-argument handler above.
        code = tools::share_run(arguments[1], arguments[2]);
    } catch (const sharing::CodeError& error) {
        std::cerr << "kvcheck: the run is not shared: " << error.what() << '\n';
        return 1;
    }
    return print_code(code, *site, watch_anchor);
}

int share(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return usage();
    const std::optional<std::pair<int, int>> range = level_range(arguments[1]);
    if (!range) return usage();
    const auto [first, last] = *range;
    // Read before the levels are checked, so a mistyped option shows the usage at once and not
    // after a search for wins.
    const std::optional<std::string> site = site_argument(arguments, 3);
    if (!site) return usage();
    const LevelShare shared = share_levels(first, last, arguments[2]);
    // Printed whether or not every level passed, so the player also sees how each level was won.
    for (const std::string& line : shared.report) std::cerr << line << '\n';
    if (!shared.passed) {
        std::string which;
        // With levels 3 and 5 of 1-5 not won, the message reads "levels 1 to 5 are not shared: no
        // win was found for levels 3, 5". For a single level the number is not repeated.
        for (const int level : shared.not_won) which += (which.empty() ? "" : ", ") + std::to_string(level);
        std::cerr << "kvcheck: " << range_text(first, last) << (first == last ? " is" : " are") << " not shared: "
                  << (first == last ? "no win was found" : "no win was found for level" +
                                                               std::string(shared.not_won.size() > 1 ? "s " : " ") + which)
                  << '\n';
        return 1;
    }
    return print_code(shared.code, *site, play_anchor);
}

// The code itself, the code after "#play=" in a link, or standard input for "-".
std::string code_argument(const std::string& argument) {
    if (argument == "-") {
        // No more than the longest level code and a line break or two: a larger input is refused
        // as too long without being read whole.
        std::string text(sharing::text_limit(sharing::CodeKind::pack) + 16, '\0');
        std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A short input leaves the rest of the buffer as null characters; gcount says how many
        // were really read, and the others are cut off here.
        text.resize(static_cast<std::size_t>(std::cin.gcount()));
        return text;
    }
    // An argument without this anchor, a "#watch=" link included, is passed on unchanged for the
    // decoder to judge.
    if (const std::size_t anchor = argument.find(play_anchor); anchor != std::string::npos) {
        const std::string code = argument.substr(anchor + play_anchor.size());
        return code.substr(0, code.find('&'));  // "#play=CODE&win"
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
            // The increment consumes the number, so the loop does not take it for an option. A
            // second --as, or one with nothing after it, falls through to the usage.
            request.number = startup::whole_number(arguments[++i], formats::lowest_level, highest_level);
            if (!request.number) return usage();
        } else {
            return usage();
        }
    }
    try {
        // import_levels returns its lines only once all files are in place, so a failed import
        // prints none of them.
        for (const std::string& line : import_levels(request)) std::cout << line << '\n';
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
    // An empty result means that the command is not one of these, which differs from any exit
    // status.
    if (command != "--share" && command != "--import" && command != "--share-run") return std::nullopt;
    try {
        // Both share_run functions are visible here; the single argument selects the handler.
        if (command == "--share-run") return share_run(arguments);
        return command == "--share" ? share(arguments) : import(arguments);
    } catch (const std::exception& error) {
        // The share handler catches nothing itself, so a standard exception from share_levels,
        // such as a filesystem error, ends here with status 1.
        std::cerr << "kvcheck: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace tools
