// The key flush with responsive keys: a tick that read a key drops only the repeats of a key held
// down; a fresh press that came during it is the key of the next tick. Without the option every
// key that came during such a tick is dropped.

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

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

}  // namespace
}  // namespace game_test
