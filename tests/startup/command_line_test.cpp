// The command lines of the three programs: what each option sets, what is refused and how,
// --help and --version. Version and the sound default are read from the build's own files.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup/command_line.h"
#include "startup/programs.h"
#include "tests/support/project_version.h"

namespace startup {
namespace {

using console::RendererChoice;
using console::WindowSettings;

// The views point into the caller's strings, which stay alive for the whole call. Only the vector
// of views is local and is gone on return.
ParsedCommandLine parse(const Program& program, const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return parse_arguments(program, views);
}

std::string file_text(const std::string& path) {
    std::ifstream file(path);
    // Not a fatal check: when the file cannot be opened the test is marked as failed with its
    // path, and the function goes on to return an empty text.
    EXPECT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Looks up the setting in the cache of the build that these tests belong to, so rows that leave
// the sound open hold for a build configured either way.
bool built_with_sound_on() {
    return file_text(std::string(KVAPLIN_BINARY_DIR) + "/CMakeCache.txt").find("KVAPLIN_SOUND:BOOL=ON") !=
           std::string::npos;
}

// One row of the table: a program, its arguments and the options they must lead to. An empty
// `level` or `file` is an expectation too, namely that the option stays unset. `language` comes
// last and has a default, so the rows that do not mention it can leave it out.
struct Accepted {
    // A reference, so the program's description must outlive the rows, which gtest keeps until the
    // tests run.
    const Program& program;
    std::vector<std::string> arguments;
    std::optional<int> level;
    std::optional<bool> sound;  // nothing: the build's default
    WindowSettings window;
    std::optional<std::string> file;
    std::string language = "";  // the default
};

// "kvaplin_3": the program and the row of the table, in place of gtest's bytes of the row.
template <typename Row>
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    // gtest wants the names within a suite to be unique and made of letters, digits and
    // underscores. The index makes them unique, as many rows share a program.
    return std::string(info.param.program.name) + "_" + std::to_string(info.index);
}

class AcceptedCommandLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, SetsWhatItSays) {
    const Accepted& c = GetParam();
    const ParsedCommandLine parsed = parse(c.program, c.arguments);
    // Stops here if the line was refused, and shows the error, because the options mean nothing
    // then.
    ASSERT_EQ(parsed.action, Action::run) << parsed.error;
    EXPECT_TRUE(parsed.error.empty());
    // Comparing optionals also catches a value where none is expected: an empty one equals only
    // another empty one.
    EXPECT_EQ(parsed.options.level, c.level);
    EXPECT_EQ(parsed.options.sound, c.sound.value_or(built_with_sound_on()));
    EXPECT_EQ(parsed.options.window, c.window);
    EXPECT_EQ(parsed.options.file, c.file);
    EXPECT_EQ(parsed.options.language, c.language);
}

// The window settings when no window option is given. The rows with one such option spell out all
// three fields, so they also check that the other two keep their defaults: a scale of 0 and the
// automatic renderer.
const WindowSettings plain{};

// Covers both spellings, "--level 7" and "--level=10", and the ends of the ranges: levels 1 and
// 99, scale 16. "07" is read as decimal 7. Repeated options replace each other, and --sound after
// --no-sound wins in the same way. "--" ends the options: for the game nothing follows it, while
// for the picture editor the "--help" behind it is a file name. A lone "-" is a file name as well.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCommandLine,
    ::testing::Values(
        Accepted{kvaplin_program(), {}, {}, {}, plain, {}},
        Accepted{kvaplin_program(), {"--level", "7"}, 7, {}, plain, {}},
        Accepted{kvaplin_program(), {"--level=10"}, 10, {}, plain, {}},
        Accepted{kvaplin_program(), {"--level", "1"}, 1, {}, plain, {}},
        Accepted{kvaplin_program(), {"--level", "99"}, 99, {}, plain, {}},
        Accepted{kvaplin_program(), {"--level", "07"}, 7, {}, plain, {}},
        Accepted{kvaplin_program(), {"--level", "3", "--level", "4"}, 4, {}, plain, {}},  // the last one counts
        Accepted{kvaplin_program(), {"--sound"}, {}, true, plain, {}},
        Accepted{kvaplin_program(), {"--no-sound"}, {}, false, plain, {}},
        Accepted{kvaplin_program(), {"--no-sound", "--sound"}, {}, true, plain, {}},
        Accepted{kvaplin_program(), {"--fullscreen"}, {}, {}, {true, 0, RendererChoice::automatic}, {}},
        Accepted{kvaplin_program(), {"--scale", "3"}, {}, {}, {false, 3, RendererChoice::automatic}, {}},
        Accepted{kvaplin_program(), {"--scale=16"}, {}, {}, {false, 16, RendererChoice::automatic}, {}},
        Accepted{kvaplin_program(), {"--renderer", "software"}, {}, {}, {false, 0, RendererChoice::software}, {}},
        Accepted{kvaplin_program(), {"--renderer=gpu"}, {}, {}, {false, 0, RendererChoice::gpu}, {}},
        Accepted{kvaplin_program(), {"--sound", "--level", "20", "--fullscreen", "--scale=2", "--renderer", "gpu", "--"},
                 20, true, {true, 2, RendererChoice::gpu}, {}},
        Accepted{kvedit_program(), {}, {}, {}, plain, {}},
        Accepted{kvedit_program(), {"--level", "42"}, 42, {}, plain, {}},
        Accepted{kvedit_program(), {"--fullscreen", "--level=5"}, 5, {}, {true, 0, RendererChoice::automatic}, {}},
        Accepted{obredit_program(), {"zed.obr"}, {}, {}, plain, "zed.obr"},
        Accepted{obredit_program(), {"--scale", "2", "man.obr", "--fullscreen"}, {}, {}, {true, 2, RendererChoice::automatic}, "man.obr"},
        Accepted{obredit_program(), {"--", "--help"}, {}, {}, plain, "--help"},
        Accepted{obredit_program(), {"-"}, {}, {}, plain, "-"},
        Accepted{obredit_program(), {"dir/with space.obr"}, {}, {}, plain, "dir/with space.obr"},
        Accepted{kvaplin_program(), {"--language", "en"}, {}, {}, plain, {}, "en"},
        Accepted{kvaplin_program(), {"--language=en", "--language", "cs"}, {}, {}, plain, {}, "cs"},
        Accepted{kvedit_program(), {"--language=en", "--level", "3"}, 3, {}, plain, {}, "en"},
        Accepted{obredit_program(), {"--language", "en", "man.obr"}, {}, {}, plain, "man.obr", "en"}),
    row_name<Accepted>);

// One refused line. `named` is compared inside quotes, so it is the offending word alone: the
// option's name without its value, or the value without its option.
struct Refused {
    const Program& program;
    std::vector<std::string> arguments;
    std::string named;  // what the error line must name, as quoted there
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, OneLineNamesTheFaultThenTheUsageOnStandardErrorWithStatusTwo) {
    const Refused& c = GetParam();
    const ParsedCommandLine parsed = parse(c.program, c.arguments);
    // The later checks read the error line, which is only expected to be filled for a refusal.
    ASSERT_EQ(parsed.action, Action::refuse);
    const std::string prefix = std::string(c.program.name) + ": ";
    EXPECT_TRUE(parsed.error.starts_with(prefix)) << parsed.error;
    // The quotes make the match exact: '0' is not found inside '100'. For the rows with an empty
    // value the search is for two quotes with nothing between them.
    EXPECT_NE(parsed.error.find("'" + c.named + "'"), std::string::npos) << parsed.error;
    // The line end is added by answer_without_running, so the error itself must not hold one.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;

    std::string out;
    std::string error;
    // Passes the parsed result on to the function that writes the answer. Standard output must
    // stay empty, so that output sent on to another program does not get the complaint mixed in.
    EXPECT_EQ(answer_without_running(c.program, parsed, out, error), 2);
    EXPECT_EQ(out, "");
    const std::string usage = "Usage: " + std::string(c.program.name) + " [OPTION]...";
    // Checks the order as well as the content: the error line first, then directly the usage.
    EXPECT_TRUE(error.starts_with(parsed.error + "\n" + usage)) << error;
}

// A missing value names the option ("--level"), a wrong one names the value ("100"). The numbers
// sit just outside the ranges: 0 and 100 for the level, 0 and 17 for the scale. The twenty-digit
// level must be refused, not wrapped into range. "--lev" shows that shortened options are not
// completed, and "--sound=yes" that a switch takes no value. After "--" the word "--level" is an
// ordinary argument, which the game does not take. With two pictures, the second is the one named.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(
        Refused{kvaplin_program(), {"--bogus"}, "--bogus"},
        Refused{kvaplin_program(), {"--bogus=1"}, "--bogus"},
        Refused{kvaplin_program(), {"-x"}, "-x"},
        Refused{kvaplin_program(), {"--lev", "3"}, "--lev"},
        Refused{kvaplin_program(), {"--level"}, "--level"},
        Refused{kvaplin_program(), {"--level", "0"}, "0"},
        Refused{kvaplin_program(), {"--level", "100"}, "100"},
        Refused{kvaplin_program(), {"--level=-1"}, "-1"},
        Refused{kvaplin_program(), {"--level", "+5"}, "+5"},
        Refused{kvaplin_program(), {"--level", "1.5"}, "1.5"},
        Refused{kvaplin_program(), {"--level", "abc"}, "abc"},
        Refused{kvaplin_program(), {"--level="}, ""},
        Refused{kvaplin_program(), {"--level", "99999999999999999999"}, "99999999999999999999"},
        Refused{kvaplin_program(), {"--scale", "0"}, "0"},
        Refused{kvaplin_program(), {"--scale", "-1"}, "-1"},
        Refused{kvaplin_program(), {"--scale", "abc"}, "abc"},
        Refused{kvaplin_program(), {"--scale=17"}, "17"},
        Refused{kvaplin_program(), {"--scale"}, "--scale"},
        Refused{kvaplin_program(), {"--renderer", "opengl"}, "opengl"},
        Refused{kvaplin_program(), {"--renderer"}, "--renderer"},
        Refused{kvaplin_program(), {"--sound=yes"}, "--sound"},
        Refused{kvaplin_program(), {"--fullscreen=1"}, "--fullscreen"},
        Refused{kvaplin_program(), {"--help=all"}, "--help"},
        Refused{kvaplin_program(), {"level7"}, "level7"},
        Refused{kvaplin_program(), {"--", "--level"}, "--level"},
        Refused{kvaplin_program(), {"--level", "0", "--help"}, "0"},  // refused before --help is seen
        Refused{kvedit_program(), {"--sound"}, "--sound"},
        Refused{kvedit_program(), {"--level", "100"}, "100"},
        Refused{kvedit_program(), {"uroven3.ur"}, "uroven3.ur"},
        Refused{obredit_program(), {"--level", "3"}, "--level"},
        Refused{obredit_program(), {"a.obr", "b.obr"}, "b.obr"},
        Refused{obredit_program(), {""}, ""},
        Refused{kvaplin_program(), {"--language", "de"}, "de"},
        Refused{kvaplin_program(), {"--language=EN"}, "EN"},
        Refused{kvedit_program(), {"--language="}, ""},
        Refused{obredit_program(), {"--language"}, "--language"}),
    row_name<Refused>);

// A line that is answered with text and then ends: `action` says which of the two answers is due.
struct Answered {
    const Program& program;
    std::vector<std::string> arguments;
    Action action;
};

class AnsweredCommandLine : public ::testing::TestWithParam<Answered> {};

TEST_P(AnsweredCommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    const Answered& c = GetParam();
    const ParsedCommandLine parsed = parse(c.program, c.arguments);
    // Stops if the wrong answer was chosen; the text would then be compared with the wrong
    // expectation.
    ASSERT_EQ(parsed.action, c.action);
    std::string out;
    std::string error;
    EXPECT_EQ(answer_without_running(c.program, parsed, out, error), 0);
    EXPECT_EQ(error, "");
    if (c.action == Action::show_version) {
        // The whole output is compared, so the version is one line with nothing before or after
        // it.
        EXPECT_EQ(out, std::string(c.program.name) + " " + test_support::project_version() + "\n");
        // The remaining checks are for the help text only.
        return;
    }
    const std::string help = out;
    EXPECT_TRUE(help.starts_with("Usage: " + std::string(c.program.name) + " [OPTION]...")) << help;
    // Shared by the two editors, which add their own entries below. Each is searched for anywhere
    // in the text, so the layout of the help may change without breaking this test.
    std::vector<std::string> shown{"--fullscreen", "--scale N", "--renderer KIND", "--language LANG", "--help", "--version", "Keys:",
                                   "F11, Alt+Enter", "End"};
    // Replaces the list where the next two lines extend it: the game has its own set of options
    // and keys to look for.
    if (c.program.name == "kvaplin") shown = {"--level N", "--sound", "--no-sound", "--fullscreen", "Keys:", "Tab", "Esc"};
    if (c.program.name == "kvedit") shown.push_back("--level N");
    if (c.program.name == "obredit") shown.push_back("FILE");
    for (const std::string& text : shown) EXPECT_NE(help.find(text), std::string::npos) << text << " in\n" << help;
}

// The first of --help and --version decides, and what follows it is not looked at: "--bogus" after
// "--help" does no harm, and "--version --help" shows the version. What stands before it must
// still be valid, as the refused row "--level 0 --help" shows.
INSTANTIATE_TEST_SUITE_P(Table, AnsweredCommandLine,
                         ::testing::Values(Answered{kvaplin_program(), {"--help"}, Action::show_help},
                                           Answered{kvaplin_program(), {"--version"}, Action::show_version},
                                           Answered{kvaplin_program(), {"--level", "3", "--help", "--bogus"}, Action::show_help},
                                           Answered{kvaplin_program(), {"--version", "--help"}, Action::show_version},
                                           Answered{kvedit_program(), {"--help"}, Action::show_help},
                                           Answered{kvedit_program(), {"--version"}, Action::show_version},
                                           Answered{obredit_program(), {"--help"}, Action::show_help},
                                           Answered{obredit_program(), {"picture.obr", "--version"}, Action::show_version}),
                         row_name<Answered>);

// Whether `text` holds a line "  LEFT", one or more blanks, "RIGHT".
bool has_table_row(const std::string& text, const std::string& left, const std::string& right) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The blank at the end closes the name, so looking for "A" does not stop at a row that
        // starts with "Alt".
        const std::string start = "  " + left + " ";
        if (!line.starts_with(start)) continue;
        // Skips the padding of the column, however wide it is. In "  A      Enter" the search
        // starts at offset 4 and stops at the E.
        const std::size_t rest = line.find_first_not_of(' ', start.size());
        // The right side must match to the end of the line. A row that differs does not end the
        // search, so the same button may have several rows.
        if (rest != std::string::npos && line.substr(rest) == right) return true;
    }
    return false;
}

// The game controller's rows of --help: a button, then the key it gives.
TEST(CommandLine, HelpShowsTheKeysOfTheControllersButtons) {
    struct Case {
        const Program& program;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // Both editors are held to the same rows, while the game has its own: there B gives Esc, not
    // Delete.
    const std::vector<std::pair<std::string, std::string>> editor_rows{
        {"D-pad, left stick", "the arrow keys"}, {"A", "Enter"}, {"B", "Delete"},
        {"left shoulder", "Backspace"}, {"right shoulder", "Tab"}};
    for (const Case& c : {Case{kvaplin_program(),
                               {{"D-pad, left stick", "the arrow keys"}, {"A", "Enter"}, {"B", "Esc"},
                                {"Start", "Esc"}, {"Back (Select)", "Tab"}, {"Y", "r"}}},
                          Case{kvedit_program(), editor_rows}, Case{obredit_program(), editor_rows}}) {
        std::string out;
        std::string error;
        // The returned status is left aside, as the test of --help above already checks it.
        answer_without_running(c.program, parse(c.program, {"--help"}), out, error);
        const std::string help = out;
        // The line end in front ties the match to the start of a line. Searching only from here on
        // keeps rows of the keyboard's keys further up from standing in for the controller's.
        const std::size_t section = help.find("\nGame controller");
        // Without the heading, `section` would be npos and substr would throw, so the test has to
        // stop here.
        ASSERT_NE(section, std::string::npos) << help;
        for (const auto& [button, key] : c.rows) {
            EXPECT_TRUE(has_table_row(help.substr(section), button, key)) << button << " -> " << key << " in\n" << help;
        }
    }
}

TEST(CommandLine, ARunningProgramGetsNoAnswer) {
    std::string out;
    std::string error;
    // An empty result, as opposed to a status of 0, is what tells the caller to go on and run.
    EXPECT_EQ(answer_without_running(kvaplin_program(), parse(kvaplin_program(), {"--level", "5"}), out, error), std::nullopt);
    // Joined, the two are empty only if both are.
    EXPECT_EQ(out + error, "");
}

}  // namespace
}  // namespace startup
