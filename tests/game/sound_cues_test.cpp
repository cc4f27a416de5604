// The sound cues follow the sound switch the game was built with: silent as delivered (the level
// intro then waits one second), every cue played with KVAPLIN_SOUND=ON.

#include <optional>

#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/tone_queue.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::right;
using console::key::up;

class SoundCues : public ::testing::Test {
protected:
    SoundCues() { write_plain_pictures(); }

    std::vector<int> tones_played() {
        std::vector<int> frequencies;
        auto* queue = dynamic_cast<console::ToneQueue*>(session.host.sound());
        if (queue == nullptr) return frequencies;
        for (const console::PlayedEntry& played : queue->played(session.host.now())) {
            if (played.entry.kind == console::EntryKind::tone) frequencies.push_back(played.entry.frequency);
        }
        return frequencies;
    }

    ScratchDirectory directory;
    GameSession session;
};

TEST_F(SoundCues, MedkitCoinAndJumpSoundOnlyWithTheSwitchOn) {
    write_level(1, {
                       "#########",
                       "#........",
                       "#.SMo....",
                       "#########",
                   });
    if (auto* queue = dynamic_cast<console::ToneQueue*>(session.host.sound())) queue->keep_log();
    // The medkit in tick 2, the coin in tick 4, a jump in tick 6.
    session.host.press_at(GameSession::menu_enter_time, "\r");
    std::optional<console::Instant> intro_end;
    session.host.set_tick_observer([&](int tick, console::Instant now) {
        if (tick == 1) intro_end = now;
        const std::string_view key = tick == 1 || tick == 3 ? right : tick == 5 ? up : "";
        if (!key.empty()) session.host.press_at(now + 30ms, std::string(key));
        if (tick == 12) throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    ASSERT_TRUE(intro_end);

    if (session.game.sound_switch() == 0) {
        EXPECT_TRUE(tones_played().empty());
        // The intro waited its second (18 clock ticks), ended by no key.
        EXPECT_GE(*intro_end - GameSession::menu_enter_time, 980ms);
        EXPECT_LE(*intro_end - GameSession::menu_enter_time, 1000ms);
    } else {
        const std::vector<int> tones = tones_played();
        ASSERT_GE(tones.size(), 5u);
        EXPECT_EQ(std::vector<int>(tones.end() - 5, tones.end()), (std::vector<int>{1800, 2000, 2200, 400, 40}));
    }
    EXPECT_EQ(session.game.points(), 1);
}

}  // namespace
}  // namespace game_test
