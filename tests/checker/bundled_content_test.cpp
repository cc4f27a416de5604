// Every bundled level can be won through the real game, and every bundled picture fills its square.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/content_compiler.h"
#include "checker/level_check.h"
#include "checker/level_replay.h"
#include "checker/level_search.h"
#include "tools/content/level_source.h"
#include "tools/content/picture_source.h"

namespace {

namespace fs = std::filesystem;

const fs::path content_dir = fs::path(KVAPLIN_SOURCE_DIR) / "content";

// Sorted because directory_iterator gives no fixed order, while tests below take a file's position
// as its level number. Paths sort as text, `10` before `2`, so the numbers in the names need
// leading zeros.
std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class BundledLevel : public ::testing::TestWithParam<fs::path> {};

TEST_P(BundledLevel, IsWonByTheSearchedKeysReplayedThroughTheGame) {
    const tools::LevelCheck check = tools::check_level_file(GetParam());
    EXPECT_TRUE(check.passed) << check.report;
}

TEST_P(BundledLevel, IsClosedByWallsWithOneStartAndADoor) {
    const tools::LevelSource level = tools::parse_level(tools::read_text_file(GetParam()));
    int starts = 0;
    int doors = 0;
    for (int x = 0; x < tools::level_side; ++x) {
        for (int y = 0; y < tools::level_side; ++y) {
            const int code = level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            EXPECT_LE(code, 7) << "code " << code << " at (" << x << ", " << y << ")";
            // A comparison adds 1 when it holds, so these two lines count the cells with codes 2
            // and 3.
            starts += code == 2;
            doors += code == 3;
            const bool border = x == 0 || y == 0 || x >= 47 || y >= 47;
            // Fire and trampolines in the floor hold the figure as well as walls do.
            if (border) {
                // Only row 47 may use codes 5 and 6: (12, 47) may hold 1, 5 or 6, but (0, 10) must
                // hold 1. A start or a door in the border fails.
                EXPECT_TRUE(code == 1 || (y == 47 && (code == 5 || code == 6))) << "(" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_GE(doors, 1);
}

// Each file becomes a test of its own: a stem of `01` gives level_01. GoogleTest allows only
// letters, digits and underscores in that name, so a stem with a hyphen would not do.
INSTANTIATE_TEST_SUITE_P(Content, BundledLevel, ::testing::ValuesIn(files_in(content_dir / "levels")),
                         [](const auto& info) { return "level_" + info.param.stem().string(); });

TEST(BundledContent, HasTwelveLevelsNumberedFromOne) {
    const auto levels = files_in(content_dir / "levels");
    // Twelve is the least; more levels pass as long as the numbers run on without a gap or a
    // repeat, since index 0 must be level 1, index 1 level 2 and so on.
    ASSERT_GE(levels.size(), 12u);
    for (std::size_t index = 0; index < levels.size(); ++index) {
        EXPECT_EQ(tools::level_number_of(levels[index]), static_cast<int>(index) + 1) << levels[index];
    }
}

TEST(BundledContent, PicturesFillTheirSquares) {
    struct Expected {
        const char* name;
        int side;
    };
    // The pictures are square, so one number serves for columns and rows.
    for (const Expected& expected : {Expected{"zed", 10}, {"cil", 10}, {"bod", 10}, {"ohen", 10}, {"hop", 10},
                                     {"hopz", 10}, {"lek", 10}, {"man", 25}, {"man1", 25}, {"ziv", 25}}) {
        const auto picture =
            tools::parse_picture(tools::read_text_file(content_dir / "pictures" / (std::string(expected.name) + ".txt")));
        EXPECT_EQ(picture.columns, expected.side) << expected.name;
        EXPECT_EQ(picture.rows, expected.side) << expected.name;
    }
}

TEST(BundledContent, WalkingFigureKeepsItsFirstColumnBlack) {
    // The game mirrors man1 for the figure facing left but leaves its column 0 unmirrored at the
    // left edge; a black column 0 shows nothing there.
    const auto picture = tools::parse_picture(tools::read_text_file(content_dir / "pictures" / "man1.txt"));
    for (int y = 0; y < picture.rows; ++y) EXPECT_EQ(picture.at(0, y), 0) << "row " << y;
}

}  // namespace

namespace {

// Searches winning keys for each level, then plays all the levels with them in a single game, so
// that what carries over from one level to the next is tested too.
TEST(BundledContent, OneGamePlaysEveryLevelInTurnWithoutLosingALife) {
    std::vector<tools::LevelSource> levels;
    std::vector<std::vector<tools::Key>> keys;
    int coins = 0;
    for (const fs::path& source : files_in(content_dir / "levels")) {
        levels.push_back(tools::parse_level(tools::read_text_file(source)));
        const int number = static_cast<int>(levels.size());
        const tools::SearchResult search = tools::search_level(levels.back().cells, number);
        // ASSERT, not EXPECT: without winning keys for a level the play-through below would mean
        // nothing.
        ASSERT_TRUE(search.won) << source << ": " << search.summary();
        keys.push_back(search.keys);
        // A level whose number is a multiple of ten adds nothing to the expected points: with
        // twelve levels, level 10 is left out of the sum.
        if (number % 10 != 0) coins += search.coins_needed;
    }
    // With twelve levels, level_reached must come out as 13.
    const tools::PlaythroughResult played = tools::play_through(levels, keys);
    // After the last level the game finds no level file and ends with its closing screen.
    EXPECT_EQ(played.level_reached, static_cast<int>(levels.size()) + 1) << played.report;
    EXPECT_EQ(played.lives, 4);
    EXPECT_EQ(played.points, coins);
}

}  // namespace
