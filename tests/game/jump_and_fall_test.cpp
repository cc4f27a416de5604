// The figure's rise, hover and fall, tick by tick, in the situations a player meets.

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "console/sound/tone_queue.h"
#include "tests/game/command_line_settings.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::right;
using console::key::up;

// A trampoline at the bottom of a shaft, the figure starting right above it.
std::vector<std::string> trampoline_shaft() {
    return {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#",
            "#.....#", "#..S..#", "#..T..#", "#######"};
}

class JumpAndFall : public ::testing::Test {
protected:
    JumpAndFall() { write_plain_pictures(); }

    std::vector<int> rows_by_tick() const {
        std::vector<int> rows;
        for (const TickSample& s : session.samples()) rows.push_back(s.y);
        return rows;
    }
    std::vector<int> counters_by_tick() const {
        std::vector<int> counters;
        for (const TickSample& s : session.samples()) counters.push_back(s.jump_counter);
        return counters;
    }

    ScratchDirectory directory;
    GameSession session;
};

TEST_F(JumpAndFall, JumpFromFlatGroundRisesThreeHoversAndLandsOnTickFourteen) {
    write_level(1, {
                       "##########",
                       "#........#",
                       "#........#",
                       "#........#",
                       "#........#",
                       "#...S....#",
                       "##########",
                   });
    session.start_play(std::string(up));
    session.record_ticks(16);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    // Up in tick 1: three rises, eight ticks at the top, three falls.
    EXPECT_EQ(rows_by_tick(), (std::vector<int>{4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5, 5, 5}));
    EXPECT_EQ(counters_by_tick(), (std::vector<int>{3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -8, -8, -8, -8, -8}));
}

TEST_F(JumpAndFall, TrampolineThrowsFiveCellsUpInACycleOfEighteenTicks) {
    write_level(1, trampoline_shaft());
    // Tick 1 stands the figure on the trampoline (the counter was 0 at the start); two cycles follow.
    session.start_play();
    session.record_ticks(1 + 36);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    const std::vector<int> cycle{6, 5, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7};
    std::vector<int> expected{7};
    for (int round = 0; round < 2; ++round) expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(rows_by_tick(), expected);
    EXPECT_EQ(session.at_tick(1).jump_counter, 6);
    EXPECT_EQ(session.at_tick(19).jump_counter, 6);
    EXPECT_EQ(session.at_tick(37).jump_counter, 6);
    EXPECT_EQ(session.at_tick(7).jump_counter, 0);
}

// Up on a trampoline starts no jump: the throws stay five cells high, the counter is the
// trampoline's, and each throw sounds once (the jump's tone would be a second one).
TEST(JumpAndFallWithSound, UpOnATrampolineStartsNoJumpAndSoundsNoJump) {
    ScratchDirectory directory;
    write_plain_pictures();
    write_level(1, trampoline_shaft());
    GameSession session{settings_from_command_line({"--sound"})};
    auto* queue = dynamic_cast<console::ToneQueue*>(session.host.sound());
    ASSERT_NE(queue, nullptr);
    queue->keep_log();
    // The figure stands on the trampoline in tick 1 and again in tick 19.
    session.start_play(std::string(up));
    session.key_for_tick(19, std::string(up));
    session.record_ticks(1 + 36);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    const std::vector<int> cycle{6, 5, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7};
    std::vector<int> expected{7};
    for (int round = 0; round < 2; ++round) expected.insert(expected.end(), cycle.begin(), cycle.end());
    std::vector<int> rows;
    for (const TickSample& s : session.samples()) rows.push_back(s.y);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(session.at_tick(1).jump_counter, 6);
    EXPECT_EQ(session.at_tick(19).jump_counter, 6);

    // Throws in ticks 1, 19 and 37; the jump and the trampoline share the 40 Hz tone.
    int low_tones = 0;
    for (const console::PlayedEntry& played : queue->played(session.host.now())) {
        if (played.entry.kind == console::EntryKind::tone && played.entry.frequency == 40) ++low_tones;
    }
    EXPECT_EQ(low_tones, 3);
}

TEST_F(JumpAndFall, TheTrampolineLooksPressedWhileItThrowsAndPlainWhenTheFigureHasRisen) {
    write_level(1, trampoline_shaft());
    session.start_play();
    std::vector<int> below_figure_colour;   // the cell under the figure at (295, 265)
    std::vector<int> trampoline_cell_colour;  // the trampoline's own cell, wherever the window has it
    session.host.set_tick_observer([&](int tick, console::Instant) {
        if (tick > 2) throw ScenarioDone{};
        below_figure_colour.push_back(session.pixel(300, 270));
        const int rows_above = 8 - session.game.figure_y();
        trampoline_cell_colour.push_back(session.pixel(300, 220 + 50 * rows_above));
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(below_figure_colour[0], plain::pressed_trampoline);
    EXPECT_EQ(trampoline_cell_colour[1], plain::trampoline);
}

TEST_F(JumpAndFall, StepOffALedgeGoesDownDiagonallyThenOneCellPerTick) {
    write_level(1, {
                       "#........#",
                       "#........#",
                       "#..S.....#",
                       "####.....#",
                       "#........#",
                       "#........#",
                       "#........#",
                       "##########",
                   });
    session.start_play();
    session.key_for_tick(9, std::string(right));  // the counter has come down to -8 by tick 8
    session.record_ticks(13);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    EXPECT_EQ(session.at_tick(8).x, 3);
    EXPECT_EQ(session.at_tick(8).y, 2);
    EXPECT_EQ(session.at_tick(9).x, 4);
    EXPECT_EQ(session.at_tick(9).y, 3);
    EXPECT_EQ(session.at_tick(10).y, 4);
    EXPECT_EQ(session.at_tick(11).y, 5);
    EXPECT_EQ(session.at_tick(12).y, 6);
    EXPECT_EQ(session.at_tick(13).y, 6);
}

TEST_F(JumpAndFall, AFigureStartingInTheAirHoversSevenTicksThenFalls) {
    write_level(1, {
                       "#.....#",
                       "#..S..#",
                       "#.....#",
                       "#.....#",
                       "#.....#",
                       "#######",
                   });
    session.start_play();
    session.record_ticks(11);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(rows_by_tick(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 4}));
}

TEST_F(JumpAndFall, UnderACeilingTheCounterRunsWithoutARiseAndUpRestartsItAnyTick) {
    write_level(1, {
                       "#######",
                       "#######",
                       "#..S..#",
                       "#######",
                   });
    session.start_play(std::string(up));
    session.key_for_tick(6, std::string(up));  // tick 5 read no key
    session.record_ticks(8);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(rows_by_tick(), (std::vector<int>(8, 2)));
    EXPECT_EQ(counters_by_tick(), (std::vector<int>{3, 2, 1, 0, -1, 3, 2, 1}));
}

TEST_F(JumpAndFall, NoJumpFromMidAirOrFromATrampolineButFromALedgeReachedWhileHovering) {
    write_level(1, {
                       "#........#",
                       "#........#",
                       "#..S.....#",
                       "#...#....#",
                       "#........#",
                       "##########",
                   });
    // Ticks 1 to 7 hover at row 2; Up in tick 2 (mid-air) does nothing; Right in tick 4 brings the
    // figure over the wall at (4, 3); Up in tick 6 then starts a jump from it.
    session.start_play();
    session.key_for_tick(2, std::string(up));
    session.key_for_tick(4, std::string(right));
    session.key_for_tick(6, std::string(up));
    session.record_ticks(7);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(2).jump_counter, -2);
    EXPECT_EQ(session.at_tick(4).x, 4);
    EXPECT_EQ(session.at_tick(6).jump_counter, 3);
    EXPECT_EQ(session.at_tick(6).y, 1);
}

TEST_F(JumpAndFall, ARisePassesThroughATrampolineAbove) {
    write_level(1, {
                       "#.....#",
                       "#.....#",
                       "#..T..#",
                       "#..S..#",
                       "#######",
                   });
    session.start_play(std::string(up));
    session.record_ticks(3);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(rows_by_tick(), (std::vector<int>{2, 1, 0}));
}

TEST_F(JumpAndFall, ATrampolineUnderAWallHoldsTheFigureWithTheCounterAtSix) {
    write_level(1, {
                       "#######",
                       "#..#..#",
                       "#..S..#",
                       "#..T..#",
                       "#######",
                   });
    session.start_play();
    session.record_ticks(5);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    for (const TickSample& s : session.samples()) {
        EXPECT_EQ(s.y, 2);
        EXPECT_EQ(s.jump_counter, 6);
    }
}

}  // namespace
}  // namespace game_test
