// The kvcheck program itself: on a bundled level source and a compiled level file, each of which
// it wins, and on a small level that cannot be won.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/project_version.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

using test_support::ProgramRun;

// Runs kvcheck with `arguments` (paths without quotes in them) and collects its standard output.
ProgramRun kvcheck(const std::string& arguments) {
    return test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' " + arguments + " 2>/dev/null");
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(CheckTool, WinsABundledSourceAndACompiledLevelFile) {
    const fs::path source = fs::path(KVAPLIN_SOURCE_DIR) / "content/levels/01.txt";
    const fs::path compiled = fs::path(KVAPLIN_BINARY_DIR) / "content/uroven2.ur";
    const ProgramRun run = kvcheck(quoted(source) + " " + quoted(compiled));
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string first_line = run.output.substr(0, run.output.find('\n') + 1);
    const std::string second_line = run.output.substr(first_line.size());
    // The titles are the first lines of content/levels/01.txt and 02.txt, padded to 16 characters.
    EXPECT_TRUE(starts_with(first_line, source.string() + ": level 1 \"Prvni kroky     \": won by the door in "))
        << first_line;
    EXPECT_TRUE(starts_with(second_line, compiled.string() + ": level 2 \"Skoky           \": won by the door in "))
        << second_line;
    EXPECT_NE(first_line.find("; replayed: the game reached level 2 after "), std::string::npos) << first_line;
    EXPECT_NE(second_line.find("; replayed: the game reached level 3 after "), std::string::npos) << second_line;
    // The search and the game count the same ticks.
    for (const std::string& line : {first_line, second_line}) {
        const std::size_t searched = line.find("won by the door in ");
        const std::size_t replayed = line.find("reached level ");
        ASSERT_NE(searched, std::string::npos) << line;
        ASSERT_NE(replayed, std::string::npos) << line;
        const int search_ticks = std::stoi(line.substr(searched + std::string("won by the door in ").size()));
        const std::size_t after = line.find(" after ", replayed);
        ASSERT_NE(after, std::string::npos) << line;
        EXPECT_EQ(std::stoi(line.substr(after + std::string(" after ").size())), search_ticks) << line;
    }
}

TEST(CheckTool, FailsALevelItCannotWinWithStatusOne) {
    const test_support::ScratchDirectory directory;
    {
        std::ofstream source("03.txt");
        source << "Zazdene dvere\n";
        source << std::string(49, '#') << '\n';
        source << "#S#D" << std::string(45, '#') << '\n';
        for (int row = 2; row < 49; ++row) source << std::string(49, '#') << '\n';
    }
    const ProgramRun run = kvcheck("03.txt");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(starts_with(run.output, "03.txt: level 3 \"Zazdene dvere   \": ")) << run.output;
    EXPECT_EQ(run.output.find("won"), std::string::npos) << run.output;
}

// With --stats a level without a win is reported with the same account of the search as the plain
// check gives.
TEST(CheckTool, StatsTellWhyALevelHasNoWinAsThePlainCheckDoes) {
    const test_support::ScratchDirectory directory;
    {
        // The coin lies behind a wall; the door is open to the start.
        std::ofstream source("04.txt");
        source << "Mince za zdi\n";
        source << std::string(49, '#') << '\n';
        source << "#S.D#o" << std::string(43, '#') << '\n';
        for (int row = 2; row < 49; ++row) source << std::string(49, '#') << '\n';
    }
    const ProgramRun check = kvcheck("04.txt");
    const std::string check_start = "04.txt: level 4 \"Mince za zdi    \": ";
    ASSERT_TRUE(starts_with(check.output, check_start)) << check.output;
    const std::string account = check.output.substr(check_start.size());
    EXPECT_TRUE(starts_with(account, "no way to win found")) << account;

    const ProgramRun stats =
        test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' --stats 04.txt 2>&1 >/dev/null");
    EXPECT_EQ(stats.status, 1);
    EXPECT_EQ(stats.output, "04.txt: no win to measure: " + account);
}

// Runs kvcheck with `arguments`, its standard error going to the file `errors`.
ProgramRun kvcheck_with_errors(const std::string& arguments, const std::string& errors) {
    return test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' " + arguments + " 2>" + errors);
}

std::string text_of(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Several levels are checked at once, and the answers come in the order of the levels given, the
// same as those of one run for each level: with --stats the table's header, the rows, then the
// places of every level after an empty line; the errors in their turn on standard error. The
// first level takes longer than those after it.
TEST(CheckTool, AnswersForSeveralLevelsInTheirOrderAsOneRunEachWould) {
    const test_support::ScratchDirectory directory;
    const fs::path levels = fs::path(KVAPLIN_SOURCE_DIR) / "content/levels";
    const std::vector<std::string> files = {quoted(levels / "07.txt"), quoted(levels / "03.txt"), "missing/05.txt",
                                            quoted(levels / "10.txt"), quoted(levels / "02.txt")};
    std::string all;
    for (const std::string& file : files) all += file + " ";

    std::string expected_output;
    std::string expected_errors;
    for (const std::string& file : files) {
        expected_output += kvcheck_with_errors(file, "one.err").output;
        expected_errors += text_of("one.err");
    }
    const ProgramRun run = kvcheck_with_errors(all, "all.err");
    EXPECT_EQ(run.status, 1) << run.output;  // the missing level fails
    EXPECT_EQ(run.output, expected_output);
    EXPECT_EQ(text_of("all.err"), expected_errors);

    const std::string header = "| level | title | least energy | tight ticks | jumps | throws | ticks | careless lives | dead ends | figure |\n"
                               "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    std::string rows;
    std::string places;
    expected_errors.clear();
    for (const std::string& file : files) {
        const std::string one = kvcheck_with_errors("--stats " + file, "one.err").output;
        expected_errors += text_of("one.err");
        ASSERT_TRUE(starts_with(one, header)) << one;
        const std::size_t gap = one.find("\n\n");
        rows += one.substr(header.size(), gap == std::string::npos ? std::string::npos : gap + 1 - header.size());
        if (gap != std::string::npos) places += one.substr(gap + 1, one.size() - gap - 2);
    }
    EXPECT_NE(places, "");  // level 7 has careless lives and dead ends
    const ProgramRun stats = kvcheck_with_errors("--stats " + all, "all.err");
    EXPECT_EQ(stats.status, 1) << stats.output;
    EXPECT_EQ(stats.output, header + rows + places + "\n");
    EXPECT_EQ(text_of("all.err"), expected_errors);
}

TEST(CheckTool, WithoutALevelShowsItsUsageAndEndsWithStatusTwo) { EXPECT_EQ(kvcheck("").status, 2); }

// A level file as the level editor writes it: header 48 x 48, the cells, the title.
void write_level_file(const std::string& name, float width, float height, const std::vector<std::string>& rows) {
    std::ofstream file(name, std::ios::binary);
    const auto put_real = [&](float value) { file.write(reinterpret_cast<const char*>(&value), 4); };
    put_real(width);
    put_real(height);
    for (int x = 0; x < 49; ++x) {
        for (int y = 0; y < 49; ++y) {
            const char cell = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size()) ? rows[y][x] : '#';
            const std::int16_t code = cell == 'S' ? 2 : cell == 'D' ? 3 : cell == 'o' ? 4 : cell == '.' ? 0 : 1;
            file.write(reinterpret_cast<const char*>(&code), 2);
        }
    }
    file << "FAULTY LEVEL    ";
}

struct FaultCase {
    std::string name;
    std::function<void()> write;  // writes the file `file`
    std::string file;
    std::string report;  // the whole line after "<file>: "
};

TEST(CheckTool, NamesWhatMakesALevelUnplayable) {
    const std::vector<FaultCase> cases{
        {"empty level file", [] { std::ofstream("uroven3.ur").flush(); }, "uroven3.ur", "the file is empty"},
        {"empty source", [] { std::ofstream("04.txt").flush(); }, "04.txt", "the file is empty"},
        {"header of no level", [] { write_level_file("uroven5.ur", 0, 0, {"#S.oD#"}); }, "uroven5.ur",
         "the file holds no level (its header gives width and height 0)"},
        {"no door", [] { write_level_file("uroven6.ur", 48, 48, {"#####", "#S.o#", "#####"}); }, "uroven6.ur",
         "level 6 \"FAULTY LEVEL    \": the level has no door"},
        {"no start", [] { write_level_file("uroven7.ur", 48, 48, {"#####", "#.oD#", "#####"}); }, "uroven7.ur",
         "level 7 \"FAULTY LEVEL    \": the level has no start cell"},
        {"neither", [] { write_level_file("uroven8.ur", 48, 48, {"#####", "#.o.#", "#####"}); }, "uroven8.ur",
         "level 8 \"FAULTY LEVEL    \": the level has no start cell and no door"},
        {"bonus level without a start", [] { write_level_file("uroven20.ur", 48, 48, {"#####", "#.oD#", "#####"}); },
         "uroven20.ur", "level 20 \"FAULTY LEVEL    \": the level has no start cell"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::ScratchDirectory directory;
        c.write();
        const ProgramRun run = kvcheck(c.file);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.file + ": " + c.report + "\n");
    }
}

// How often `part` occurs in `text`.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A source with a cell outside the legend and a source that is not there: each report line names
// its file once, in front, in the plain check (standard output) and with --stats (standard error).
TEST(CheckTool, NamesTheFileOfAContentErrorOnce) {
    const test_support::ScratchDirectory directory;
    {
        std::ofstream source("05.txt");
        source << "Spatna bunka\n";
        for (int row = 0; row < 49; ++row) source << (row == 2 ? "####X" + std::string(44, '#') : std::string(49, '#')) << '\n';
    }
    const std::string stats_errors_only = std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' --stats 05.txt 09.txt 2>&1 >/dev/null";
    for (const ProgramRun& run : {kvcheck("05.txt 09.txt"), test_support::run_command(stats_errors_only)}) {
        EXPECT_EQ(run.status, 1);
        const std::string first_line = run.output.substr(0, run.output.find('\n') + 1);
        const std::string second_line = run.output.substr(first_line.size());
        // Line 1 is the title, so the third row of cells is line 4; the X is its fifth character.
        EXPECT_TRUE(starts_with(first_line, "05.txt: line 4, column 5: ")) << run.output;
        EXPECT_EQ(count_of(first_line, "05.txt"), 1u) << run.output;
        EXPECT_TRUE(starts_with(second_line, "09.txt: ")) << run.output;
        EXPECT_EQ(count_of(second_line, "09.txt"), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "\n"), 2u) << run.output;
    }
}

TEST(CheckTool, AnswersHelpAndVersionAndRefusesAnUnknownOption) {
    const ProgramRun help = kvcheck("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(starts_with(help.output, "Usage: kvcheck [OPTION]... LEVEL...")) << help.output;
    for (const char* option : {"--no-replay", "--help", "--version"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    const std::string version = test_support::project_version();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(kvcheck("--version").output, "kvcheck " + version + "\n");
    EXPECT_EQ(kvcheck("--version").status, 0);

    const test_support::ScratchDirectory directory;
    const ProgramRun unknown = kvcheck("--bogus uroven1.ur");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.output, "");  // the refusal goes to standard error
    EXPECT_FALSE(fs::exists("uroven1.ur"));
    EXPECT_FALSE(fs::exists("--help"));
}

}  // namespace
