// The key flush with responsive keys: a tick that read a key drops only the repeats of a key held
// down; a fresh press that came during it is the key of the next tick. Without the option every
// key that came during such a tick is dropped. And with them a held arrow acts every tick it is
// held, where the host tells the held keys.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/keys/keys.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::left;
using console::key::right;
using console::key::up;

// A floor with room to jump; the figure starts at column 2.
std::vector<std::string> running_floor() {
    std::string walk(48, '.');
    walk[2] = 'S';
    walk[47] = '#';
    return {std::string(48, '#'), std::string(48, '.'), std::string(48, '.'), std::string(48, '.'),
            std::string(48, '.'), walk, std::string(48, '#')};
}

// Right held from tick 1: it repeats twice in every tick's pause (at 10 ms and 45 ms), as a held
// key repeating 30 times a second does. Up is pressed afresh at 30 ms into the pauses of ticks 3
// and 24, both ticks that read a key.
void hold_right_and_tap_up(GameSession& session) {
    session.start_play(std::string(right));
    for (int tick = 1; tick <= 40; ++tick) {
        session.repeat_after_pause(tick, 10ms, std::string(right));
        session.repeat_after_pause(tick, 45ms, std::string(right));
    }
    session.key_after_pause(3, 30ms, std::string(up));
    session.key_after_pause(24, 30ms, std::string(up));
    session.record_ticks(40);
}

// The ticks at which a jump started: the counter after the tick is the jump start's 4 less one.
std::vector<int> jump_ticks(const GameSession& session) {
    std::vector<int> ticks;
    for (std::size_t i = 0; i < session.samples().size(); ++i) {
        if (session.samples()[i].jump_counter == 3) ticks.push_back(static_cast<int>(i) + 1);
    }
    return ticks;
}

class ResponsiveKeys : public ::testing::Test {
protected:
    ResponsiveKeys() { write_plain_pictures(); }
    ScratchDirectory directory;
};

TEST_F(ResponsiveKeys, AFreshPressDuringATickThatReadAKeyIsTheNextTicksKey) {
    write_level(1, running_floor());
    GameSession session(game::Settings{1, false, true});
    hold_right_and_tap_up(session);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    // The repeats go as without the option: a tick that read a key drops its pause's repeats, so
    // Right is read every other tick (ticks 1 and 3). Tick 3's flush keeps the fresh Up, which
    // tick 4 reads and jumps; tick 4's repeats are dropped, and tick 6 reads Right again.
    EXPECT_EQ(jump_ticks(session), (std::vector<int>{4, 25}));
    EXPECT_EQ(session.at_tick(3).x, 4);
    EXPECT_EQ(session.at_tick(5).x, 4);
    EXPECT_EQ(session.at_tick(6).x, 5);
}

TEST_F(ResponsiveKeys, WithoutTheOptionTheFlushDropsTheFreshPressToo) {
    write_level(1, running_floor());
    GameSession session;
    hold_right_and_tap_up(session);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(jump_ticks(session), std::vector<int>{});
    // Tick 1 reads Right and its flush drops both repeats, so tick 2 reads nothing; from then on
    // the ticks that read no key keep their pause's repeats for the next one.
    EXPECT_EQ(session.at_tick(1).x, 3);
    EXPECT_EQ(session.at_tick(2).x, 3);
    EXPECT_EQ(session.at_tick(3).x, 4);
}

// The figure's place after a tick, the row counted from the start row (up is negative).
struct Place {
    int tick;
    int x;
    int rise = 0;
};

struct HeldCase {
    const char* what;
    bool responsive;
    std::function<void(GameSession&)> keys;
    std::vector<Place> places;
};

// Right goes down in the pause of tick 2, so tick 3 reads its press.
void hold_right(GameSession& session) { session.hold_after_pause(2, 10ms, std::string(right)); }

void walk(GameSession& session) {
    hold_right(session);
    session.release_after_pause(12, 30ms, std::string(right));
}

// Up held from the pause of tick 5 to that of tick 8.
void running_jump(GameSession& session) {
    hold_right(session);
    session.hold_after_pause(5, 20ms, std::string(up));
    session.release_after_pause(8, 20ms, std::string(up));
    session.release_after_pause(22, 30ms, std::string(right));
}

TEST_F(ResponsiveKeys, AHeldArrowActsEveryTickItIsHeld) {
    const std::vector<HeldCase> cases{
        {"Right held from tick 3 to tick 12 steps in each of them", true,
         walk,
         {{2, 2}, {3, 3}, {4, 4}, {8, 8}, {12, 12}, {13, 12}, {16, 12}}},
        {"with the exact flush only the press steps", false,
         walk,
         {{3, 3}, {4, 3}, {12, 3}}},
        // Tick 6 reads the fresh Up and jumps; from tick 7 on Right steps again, also while Up is
        // still held (sideways keys come first), through the rise, the 8 ticks at the top (ticks 8
        // to 16) and the fall.
        {"a running jump carries on through the jump", true,
         running_jump,
         {{5, 5}, {6, 5, -1}, {7, 6, -2}, {8, 7, -3}, {9, 8, -3}, {16, 15, -3}, {17, 16, -2}, {19, 18, 0},
          {22, 21, 0}, {23, 21, 0}}},
        {"with the exact flush the jump goes straight up", false,
         running_jump,
         {{5, 3}, {6, 3, -1}, {8, 3, -3}, {16, 3, -3}, {23, 3, 0}}},
        // Left pressed while Right is held is the newer key; when it is let go Right steps again.
        {"the newest held sideways key steps", true,
         [](GameSession& session) {
             hold_right(session);
             session.hold_after_pause(6, 20ms, std::string(left));
             session.release_after_pause(9, 20ms, std::string(left));
             session.release_after_pause(12, 30ms, std::string(right));
         },
         {{6, 6}, {7, 5}, {9, 3}, {10, 4}, {12, 6}, {13, 6}}},
    };
    write_level(1, running_floor());
    for (const HeldCase& test : cases) {
        SCOPED_TRACE(test.what);
        GameSession session(game::Settings{1, false, test.responsive});
        session.start_play();
        test.keys(session);
        session.record_ticks(24);
        ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
        const int start_row = session.at_tick(1).y;
        for (const Place& place : test.places) {
            SCOPED_TRACE(place.tick);
            EXPECT_EQ(session.at_tick(place.tick).x, place.x);
            EXPECT_EQ(session.at_tick(place.tick).y - start_row, place.rise);
        }
    }
}

}  // namespace
}  // namespace game_test
