// How the tick reads keys, which steps it refuses, and how the figure turns and turns back.

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::left;
using console::key::right;
using game::Facing;

// A long corridor on a floor; the figure starts standing at column `start_column`.
std::vector<std::string> corridor(int start_column) {
    std::string walk(49, '.');
    walk[static_cast<std::size_t>(start_column)] = 'S';
    return {std::string(49, '#'), walk, std::string(49, '#')};
}

class KeysAndFacing : public ::testing::Test {
protected:
    KeysAndFacing() { write_plain_pictures(); }
    ScratchDirectory directory;
    GameSession session;
};

TEST_F(KeysAndFacing, AHeldKeyMovesAtMostOneCellPerTickAndItsRepeatsDuringThatTickAreDropped) {
    write_level(1, corridor(10));
    // Right at the start of tick 1, repeats during tick 1's pause (dropped by its key flush),
    // one repeat during tick 2, which read no key (kept for tick 3), and two during tick 3.
    session.start_play(std::string(right));
    session.key_after_pause(1, 20ms, std::string(right));
    session.key_after_pause(1, 40ms, std::string(right));
    session.key_after_pause(2, 30ms, std::string(right));
    session.key_after_pause(3, 20ms, std::string(right));
    session.key_after_pause(3, 40ms, std::string(right));
    session.record_ticks(5);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    std::vector<int> columns;
    for (const TickSample& s : session.samples()) columns.push_back(s.x);
    EXPECT_EQ(columns, (std::vector<int>{11, 11, 12, 12, 12}));
}

TEST_F(KeysAndFacing, AKeyOfAnUnusedKindStillCountsAsTheTicksKey) {
    write_level(1, corridor(10));
    // "x" is tick 1's key; the Right that follows during its pause is flushed with it.
    session.start_play("x");
    session.key_after_pause(1, 30ms, std::string(right));
    session.record_ticks(3);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(3).x, 10);
}

struct BlockedStep {
    const char* name;
    std::vector<std::string> level;
    std::string_view key;
    int column;
};

class BlockedSteps : public KeysAndFacing, public ::testing::WithParamInterface<BlockedStep> {};

TEST_P(BlockedSteps, LeaveTheFigureInPlaceFacingFront) {
    write_level(1, GetParam().level);
    session.start_play(std::string(GetParam().key));
    session.record_ticks(2);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(1).x, GetParam().column);
    EXPECT_EQ(session.at_tick(1).facing, Facing::front);
    EXPECT_EQ(session.at_tick(2).facing_timer, -1);
    EXPECT_EQ(session.pixel(300, 240), plain::figure_front);
}

INSTANTIATE_TEST_SUITE_P(
    Tick, BlockedSteps,
    ::testing::Values(BlockedStep{"WallOnTheLeft", {"#####", "#.#S#", "#####"}, left, 3},
                      BlockedStep{"FireOnTheRight", {"#####", "#.SF.", "#####"}, right, 2},
                      BlockedStep{"TrampolineOnTheLeft", {"#####", "#.TS.", "#####"}, left, 3},
                      BlockedStep{"LeftFromColumnZero", {".....", "S....", "#####"}, left, 0},
                      BlockedStep{"LeftFromColumnOneIntoEmpty", {".....", ".S...", "#####"}, left, 1},
                      BlockedStep{"RightFromColumnFortySix", corridor(46), right, 46}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysAndFacing, AStepTurnsTheFigureAndTenTicksLaterItTurnsBackToTheFront) {
    write_level(1, corridor(10));
    session.start_play(std::string(right));
    session.record_ticks(13);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    // The timer as each tick's pause sees it: set to 10 by the step's redraw, counted down after
    // every pause, 0 after tick 10's pause (the turn back), then at rest.
    std::vector<int> timers;
    for (const TickSample& s : session.samples()) timers.push_back(s.facing_timer);
    EXPECT_EQ(timers, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -1}));
    for (int tick = 1; tick <= 10; ++tick) {
        EXPECT_EQ(session.at_tick(tick).facing, Facing::right) << "tick " << tick;
        EXPECT_EQ(session.at_tick(tick).figure_colour, plain::figure_right) << "tick " << tick;
    }
    EXPECT_EQ(session.at_tick(11).facing, Facing::front);
    EXPECT_EQ(session.at_tick(11).figure_colour, plain::figure_front);
}

TEST_F(KeysAndFacing, AFallInATickWhoseKeyWasLeftTurnsTheFigureLeft) {
    // The step left is blocked by the wall, but the fall's redraw reads the key and turns the figure.
    write_level(1, {"#......", "#S.....", ".......", "#######"});
    session.start_play();
    session.key_for_tick(8, std::string(left));
    session.record_ticks(8);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(8).y, 2);
    EXPECT_EQ(session.at_tick(8).x, 1);
    EXPECT_EQ(session.at_tick(8).facing, Facing::left);
    EXPECT_EQ(session.at_tick(8).facing_timer, 10);
}

TEST_F(KeysAndFacing, TheLastKeyAndTheFacingTimerCarryIntoTheNextAttempt) {
    // A step right onto the door: the first redraw of level 2 reads the same Right and turns the
    // figure right, while the build shows it from the front.
    write_level(1, {"#####", "#.SD#", "#####"});
    write_level(2, corridor(10));
    session.start_play(std::string(right));
    session.record_ticks(11);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(1).level, 2);
    EXPECT_EQ(session.at_tick(1).facing, Facing::right);
    EXPECT_EQ(session.at_tick(1).facing_timer, 10);
    EXPECT_EQ(session.at_tick(1).figure_colour, plain::figure_front);
    EXPECT_EQ(session.at_tick(11).facing, Facing::front);
    EXPECT_EQ(session.at_tick(11).facing_timer, 0);
}

TEST_F(KeysAndFacing, ARestartSetsTheFigureFrontButItsTimerCountsOn) {
    write_level(1, corridor(10));
    session.start_play(std::string(left));
    session.key_for_tick(4, "r");
    session.record_ticks(12);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    // Tick 4 reads "r" and has no pause; the samples from the fourth on are of the new attempt.
    std::vector<int> timers;
    for (const TickSample& s : session.samples()) timers.push_back(s.facing_timer);
    EXPECT_EQ(timers, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1}));
    EXPECT_EQ(session.at_tick(4).lives, 3);
    EXPECT_EQ(session.at_tick(4).x, 10);
    EXPECT_EQ(session.at_tick(4).facing, Facing::front);
    EXPECT_EQ(session.at_tick(4).figure_colour, plain::figure_front);
}

TEST_F(KeysAndFacing, TheMirroredFigureShowsWhenFacingLeft) {
    write_level(1, corridor(10));
    session.start_play(std::string(left));
    session.record_ticks(1);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(1).facing, Facing::left);
    // Columns 0 and 1 keep the right figure's column 0; the mirrored picture follows.
    EXPECT_EQ(session.pixel(295, 215), plain::figure_left_edge);
    EXPECT_EQ(session.pixel(296, 215), plain::figure_left_edge);
    EXPECT_EQ(session.pixel(297, 215), plain::figure_right);
    EXPECT_EQ(session.pixel(344, 264), plain::figure_right);
}

}  // namespace
}  // namespace game_test
