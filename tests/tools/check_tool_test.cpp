// The kvcheck program itself: on a bundled level source and a compiled level file, each of which
// it wins, and on a small level that cannot be won.

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs kvcheck with `arguments` (paths without quotes in them) and collects its standard output.
ProgramRun kvcheck(const std::string& arguments) {
    const std::string command = std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' " + arguments + " 2>/dev/null";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), read);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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

TEST(CheckTool, WithoutALevelShowsItsUsageAndEndsWithStatusTwo) { EXPECT_EQ(kvcheck("").status, 2); }

}  // namespace
