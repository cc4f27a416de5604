// The checker on small levels: a level it cannot win fails with the place where the search
// stopped; a bonus level without a way to its door is won by its clock.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "checker/level_check.h"
#include "checker/level_replay.h"
#include "checker/level_search.h"
#include "tests/checker/door_over_a_shaft.h"
#include "tools/content/level_source.h"

namespace {

// A level drawn from the top left corner; everything else is wall.
tools::LevelSource drawn(const std::vector<std::string>& rows) {
    tools::LevelSource level;
    level.title = "TEST            ";
    for (auto& column : level.cells) column.fill(1);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) level.cells[x][y] = *tools::tile_for_character(rows[y][x]);
    }
    return level;
}

TEST(LevelCheck, WinsAJumpOntoALedgeAndTheReplayAgrees) {
    const auto level = drawn({
        "##########",
        "#........#",
        "#......oD#",
        "#.....####",
        "#........#",
        "#S.......#",
        "##########",
    });
    const tools::LevelCheck check = tools::check_level(level, 3);
    EXPECT_TRUE(check.passed) << check.report;
}

// The coin and the door on a ledge four cells above the floor, one more than a jump rises.
tools::LevelSource ledge_four_cells_up() {
    return drawn({
        "##########",
        "#......oD#",
        "#.....####",
        "#........#",
        "#........#",
        "#........#",
        "#S.......#",
        "##########",
    });
}

// The step into the door that opens it wins at once, but the same step with the coin not yet
// eaten falls on in the same tick: the figure never ends a tick in the door's cell.
TEST(LevelCheck, ADoorEnteredOnlyInAFallIsStillWithinReach) {
    const auto level = drawn(checker_test::door_over_a_shaft);
    const tools::LevelCheck check = tools::check_level(level, 3);
    EXPECT_TRUE(check.passed) << check.report;
    // The first tick ends the level's intro; a key can follow only a tick without one.
    std::vector<tools::Key> keys{tools::Key::none};
    for (int step = 0; step < 8; ++step) keys.insert(keys.end(), {tools::Key::right, tools::Key::none});
    const tools::ReplayResult replay = tools::replay_level(level, 3, keys);
    EXPECT_TRUE(replay.won) << replay.report;
}

TEST(LevelCheck, ALedgeFourCellsUpCannotBeWonAndTheReportSaysWhere) {
    const auto level = ledge_four_cells_up();
    const tools::LevelCheck check = tools::check_level(level, 3);
    EXPECT_FALSE(check.passed);
    EXPECT_NE(check.report.find("level 3"), std::string::npos) << check.report;
    EXPECT_NE(check.report.find("0 of 1 coins"), std::string::npos) << check.report;
    EXPECT_NE(check.report.find("(7, 1)"), std::string::npos) << check.report;
}

TEST(LevelCheck, FireCountsEnergyTickByTick) {
    // Under a low roof the figure walks a fire floor at one cell every other tick (a key every
    // other tick), two energy per cell: one lane of 44 cells leaves energy, two lanes do not.
    const std::string roof(49, '#');
    const std::string fire_floor = "##" + std::string(44, 'F') + "###";
    const std::string fire_floor_with_hole = "##" + std::string(44, 'F') + ".##";
    const auto one_lane = drawn({roof, "#S" + std::string(44, '.') + "D##", fire_floor});
    const tools::LevelCheck won = tools::check_level(one_lane, 2);
    EXPECT_TRUE(won.passed) << won.report;

    const auto two_lanes = drawn({roof, "#S" + std::string(45, '.') + "##", fire_floor_with_hole,
                                  "#D" + std::string(45, '.') + "##", fire_floor});
    const tools::LevelCheck lost = tools::check_level(two_lanes, 2);
    EXPECT_FALSE(lost.passed) << lost.report;
    EXPECT_NE(lost.report.find("level 2"), std::string::npos) << lost.report;
}

TEST(LevelCheck, BonusLevelWithoutADoorInReachIsWonByItsClock) {
    const auto level = drawn({
        "##########",
        "#S.o.o.o.#",
        "##########",
        "#D.......#",
        "##########",
    });
    const tools::LevelCheck check = tools::check_level(level, 10);
    EXPECT_TRUE(check.passed) << check.report;
    EXPECT_NE(check.report.find("clock"), std::string::npos) << check.report;
}

// On a bonus level a coin shuts the door. The coin right above the door is on the shortest way
// (a step onto it falls through the door, shut by then); the win jumps over the coin and comes
// back to the door from below or beside it.
TEST(LevelCheck, BonusLevelWithACoinAboveTheDoorIsWonByTheDoorWithoutTheCoin) {
    const auto level = drawn({
        "##########",
        "#........#",
        "#S..o....#",
        "####D....#",
        "####.....#",
        "##########",
    });
    const tools::LevelCheck check = tools::check_level(level, 10);
    EXPECT_TRUE(check.passed) << check.report;
    EXPECT_NE(check.report.find("won by the door"), std::string::npos) << check.report;
}

TEST(LevelCheck, ALevelWithoutStartFails) {
    const tools::LevelCheck check = tools::check_level(drawn({"#####", "#.D.#", "#####"}), 4);
    EXPECT_FALSE(check.passed);
    EXPECT_NE(check.report.find("no start"), std::string::npos) << check.report;
}

TEST(LevelCheck, ALevelWithMoreCoinsAndMedkitsThanTheCheckerFollowsIsRefusedSayingSo) {
    // 11 rows of 47 coins and one medkit: 518 pickups, above the 512 the checker follows.
    std::vector<std::string> rows{std::string(49, '#'), "#SD" + std::string(46, '#')};
    for (int row = 0; row < 11; ++row) rows.push_back("#" + std::string(46, 'o') + "+#");
    rows.push_back(std::string(49, '#'));
    try {
        tools::check_level(drawn(rows), 4);
        ADD_FAILURE() << "the level was checked";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "the level holds more than 512 coins and medkits, the most the level checker "
                                             "follows (the game plays it, but it cannot be checked or shared)");
    }
    rows.resize(12);  // 10 rows, 480 pickups: within the limit
    rows.push_back(std::string(49, '#'));
    EXPECT_NO_THROW(tools::check_level(drawn(rows), 4, false));
}

// A start cell over a shaft that runs out of the bottom of the map.
std::vector<std::string> falling_shaft() {
    std::vector<std::string> rows{"###", "#S#"};
    rows.resize(tools::level_side, "#.#");
    return rows;
}

// The replay's own reports, on key sequences that a search would never give it.
struct ReplayFailure {
    const char* name;
    std::vector<std::string> rows;
    std::vector<tools::Key> keys;
    std::string report;
    friend void PrintTo(const ReplayFailure& c, std::ostream* out) { *out << c.name; }
};

class ReplayFailureTest : public ::testing::TestWithParam<ReplayFailure> {};

TEST_P(ReplayFailureTest, IsNotAWinAndSaysWhatHappened) {
    const ReplayFailure& c = GetParam();
    const tools::ReplayResult result = tools::replay_level(drawn(c.rows), 2, c.keys);
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.report, c.report);
}

using enum game::movement::Key;  // tools::Key names this enum; clang 14 takes no alias here
INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayFailureTest,
    ::testing::Values(
        // Hovers for 7 ticks, then falls a row a tick: row 50 at tick 56, out of the map at tick 57.
        ReplayFailure{"LostALife", falling_shaft(), std::vector<tools::Key>(60, none),
                      "the figure lost a life after tick 56, last at column 1, row 50, jump counter -8, energy 100"},
        // Without a start cell the search begins in the corner, as on the first level; the game
        // keeps the figure where the stand-in level 1 left it, on its door at (2, 2).
        ReplayFailure{"LeftTheSearchsPath", {"#####", "#...#", "#...#"}, {none, none},
                      "the game left the search's path at tick 1: the game has column 2, row 2, jump counter -1, "
                      "energy 100; the search expected column 0, row 0, jump counter -1, energy 100"},
        // Walled in: the keys run out, and two ticks later the replay gives up.
        ReplayFailure{"NotWon", {"#####", "#S#D#"}, {none, right, none, right},
                      "the level was not won after 7 ticks; the figure at column 1, row 1, jump counter -7, "
                      "0 of 0 points"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The stats of the best win on levels whose figures follow from the rules of the tick by hand.
TEST(LevelStats, MeasureTheBestWinOfSmallLevels) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int least_energy, tight_ticks, jumps, throws, length, careless_lives;
        int level_number = 3;
    };
    const std::vector<Case> cases{
        // Ten fire cells under a low roof: each is stood on for the tick of the step and the
        // keyless tick after it; the step onto the door wins before the fire is looked at.
        {"fire walk",
         {"##############",
          "#S..........D#",
          "##FFFFFFFFFF##",
          "##############"},
         80, 0, 0, 0, 22, 0},
        // A fall down a shaft past a pocket one cell high: the tick at the pocket's row must read
        // Right and the tick before it no key (a key there would have its flush swallow Right).
        // Seven ticks of hovering, three of falling, Right, a keyless tick, Right onto the door.
        {"pocket in a shaft",
         {"#####",
          "#S###",
          "#.###",
          "#.###",
          "#.oD#",
          "#.###",
          "#.###",
          "#.###",
          "#.###",
          "#.###",
          "#####"},
         100, 2, 0, 0, 13, 0},
        // The trampoline throws the figure up the open column to row 1, where it hovers long
        // enough to walk over the wall to the door: first step in tick 6, the fourth in tick 12.
        {"trampoline",
         {"#######",
          "#....D#",
          "#.#####",
          "#.....#",
          "#.....#",
          "#S....#",
          "#T#####",
          "#######"},
         100, 0, 0, 1, 12, 0},
        {"jump onto a ledge",
         {"##########",
          "#........#",
          "#......oD#",
          "#.....####",
          "#........#",
          "#S.......#",
          "##########"},
         100, 0, 1, 0, -1, 0},
        // A low roof leaves one cell to jump from, right before a pit too deep to leave: walked
        // on instead, that jump drops the figure into the pit. (Up under the roof starts the
        // counter without a rise, and the figure hovers on over five cells at most, one short.)
        {"jump over a pit",
         {"#############",
          "####........#",
          "####........#",
          "####........#",
          "#S.........D#",
          "#####....####",
          "#####....####",
          "#####....####",
          "#####....####",
          "#####....####",
          "#####....####",
          "#############"},
         100, 0, 1, 0, -1, 1},
        // Three fire cells, the last under a roof. The shortest win walks over all three in 16
        // ticks (Right every other tick from tick 2, the first tick that may read a key), two
        // ticks on each: 94 energy. A jump passes over the first two without touching them: Up in
        // tick 2 rises to row 1 by tick 4, where the figure stays to tick 12 while Rights in
        // ticks 4 to 14 steer it to column 7, and it lands there in tick 15. The fire under the
        // roof costs two energy on any way (no jump rises there), so the best win keeps 98:
        // Right in ticks 16 and 18 through the roofed cell onto the door.
        {"jump over the fire that a jump can pass",
         {"#############",
          "#.......#####",
          "#.......#####",
          "#.......#####",
          "#S.......D###",
          "###F#F##F####",
          "#############"},
         98, 0, 1, 0, 18, 0},
        // Two fire cells seven apart, more than one jump passes over (five cells in the air). The
        // shortest win walks over both (22 ticks, 96 energy), one jump spares one of them (24
        // ticks from a jump in tick 2, 98), and only two jumps keep 100: the first from tick 2
        // lands on column 7 in tick 15, the second from there in tick 16 lands on the door in
        // tick 29 after five Rights in the air.
        {"two jumps over two fires",
         {"##############",
          "#............#",
          "#............#",
          "#............#",
          "#S..........D#",
          "###F######F###",
          "##############"},
         100, 0, 2, 0, 29, 0},
        // Of two equally long wins the one with fewer tight ticks is measured. On this bonus level
        // a coin eaten shuts the door: the coin left of the start and the one below it, into which
        // the figure falls in tick 8 after hovering since the start. One Right in ticks 2 to 8 puts
        // the figure over the door, into which it falls in tick 8. A win that waits to tick 8 for
        // its Right has one tight tick there (no key and Up fall into the coin, Left steps onto
        // one); a win whose Right comes earlier has none (up to tick 7 no key keeps the win, since
        // Right may follow).
        {"two equally long wins on a bonus level",
         {"######",
          "#oS.##",
          "##oD##",
          "######"},
         100, 0, 0, 0, 8, 0, 10},
    };
    for (const Case& test : cases) {
        const tools::LevelStatsCheck check = tools::check_level_stats(drawn(test.rows), test.level_number);
        ASSERT_TRUE(check.passed) << test.what << ": " << check.report;
        const tools::LevelStats& stats = check.stats;
        EXPECT_EQ(stats.tally.least_energy, test.least_energy) << test.what;
        EXPECT_EQ(stats.tight_ticks, test.tight_ticks) << test.what;
        EXPECT_EQ(stats.tally.jumps, test.jumps) << test.what;
        EXPECT_EQ(stats.tally.throws, test.throws) << test.what;
        if (test.length >= 0) {
            EXPECT_EQ(stats.length, test.length) << test.what;
        }
        EXPECT_EQ(stats.careless_lives, test.careless_lives) << test.what;
    }
}

TEST(LevelStats, ALevelWithoutAWinIsNotMeasuredAndTheReportSaysWhy) {
    const auto level = ledge_four_cells_up();
    const tools::LevelStatsCheck check = tools::check_level_stats(level, 3);
    EXPECT_FALSE(check.passed);
    EXPECT_NE(check.report.find("0 of 1 coins"), std::string::npos) << check.report;
}
