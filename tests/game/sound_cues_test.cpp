// The sound cues follow the sound switch: silent as delivered (the level intro then waits one
// second), every cue played with it on. kvaplin's --sound and --no-sound set it for a run; without
// either it is the build's default (off, unless configured with KVAPLIN_SOUND=ON).

#include <optional>

#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/tone_queue.h"
#include "tests/game/command_line_settings.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::right;
using console::key::up;

struct SoundCase {
    std::vector<std::string> arguments;
    bool sound_on;
};

class SoundCues : public ::testing::TestWithParam<SoundCase> {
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
    GameSession session{settings_from_command_line(GetParam().arguments)};
};

TEST_P(SoundCues, MedkitCoinAndJumpSoundOnlyWithTheSwitchOn) {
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

    EXPECT_EQ(session.game.sound_switch(), GetParam().sound_on ? 1 : 0);
    if (!GetParam().sound_on) {
        EXPECT_TRUE(tones_played().empty());
        // The intro waited its second (18 clock ticks), ended by no key.
        EXPECT_GE(*intro_end - GameSession::menu_enter_time, 980ms);
        EXPECT_LE(*intro_end - GameSession::menu_enter_time, 1000ms);
    } else {
        const std::vector<int> tones = tones_played();
        ASSERT_GE(tones.size(), 5u);
        EXPECT_EQ(std::vector<int>(tones.end() - 5, tones.end()), (std::vector<int>{1800, 2000, 2200, 400, 40}));
        // The level tune played in place of the wait: the intro lasted longer than a second.
        EXPECT_GT(*intro_end - GameSession::menu_enter_time, 1000ms);
    }
    EXPECT_EQ(session.game.points(), 1);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SoundCues,
                         ::testing::Values(SoundCase{{"--sound"}, true}, SoundCase{{"--no-sound"}, false},
                                           SoundCase{{"--no-sound", "--sound"}, true},
                                           SoundCase{{"--sound", "--no-sound"}, false},
                                           SoundCase{{}, built_with_sound_on()}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             std::string name = "line_" + std::to_string(info.index);
                             return name;
                         });

}  // namespace
}  // namespace game_test
