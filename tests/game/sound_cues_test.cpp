// The sound cues follow the sound switch: silent as delivered (the level intro then waits one
// second), every cue played with it on. kvaplin's --sound and --no-sound set it for a run; without
// either it is the build's default (off, unless configured with KVAPLIN_SOUND=ON).

#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "console/sound/tone_queue.h"
#include "tests/game/command_line_settings.h"
#include "tests/game/game_fixture.h"

namespace console {
// Shows an entry as "tone 165 Hz 42" or "rest 6" in a failing comparison.
void PrintTo(const ToneEntry& entry, std::ostream* out) {
    if (entry.kind == EntryKind::rest) {
        *out << "rest " << entry.periods;
    } else {
        *out << "tone " << entry.frequency << " Hz " << entry.periods;
    }
}
}  // namespace console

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

// With the switch on, every cue and tune plays exactly its entries: tones of their frequency and
// length, and each note of a tune as a tone and a rest.
namespace with_sound {

using console::EntryKind;
using console::ToneEntry;

// One clock tick of a tone is 22 units, 33 periods of the music clock.
ToneEntry tone_of_one_tick(int frequency) { return {EntryKind::tone, frequency, 33}; }

// A note of the game's tunes at tempo 120, normal articulation: 96000 div (120 x length) units,
// seven eighths of them heard and one eighth silent, each part u + u div 2 periods long.
//   length 24: 33 units, tone 28 (42 periods), rest 4 (6 periods)
//   length 8: 100 units, tone 87 (130 periods), rest 12 (18 periods)
//   length 4: 200 units, tone 175 (262 periods), rest 25 (37 periods)
//   length 2: 400 units, tone 350 (525 periods), rest 50 (75 periods)
std::vector<ToneEntry> notes(std::initializer_list<std::pair<int, int>> frequency_and_length) {
    std::vector<ToneEntry> entries;
    for (const auto& [frequency, length] : frequency_and_length) {
        const auto [tone, rest] = length == 24 ? std::pair{42, 6}
                                  : length == 8 ? std::pair{130, 18}
                                  : length == 4 ? std::pair{262, 37}
                                                : std::pair{525, 75};
        EXPECT_TRUE(length == 24 || length == 8 || length == 4 || length == 2) << length;
        entries.push_back({EntryKind::tone, frequency, tone});
        entries.push_back({EntryKind::rest, 0, rest});
    }
    return entries;
}

// Octave 1: E 165, G 196, B 247 Hz.
std::vector<ToneEntry> level_tune() {  // "o1l24eeggbbggeeggeee"
    return notes({{165, 24}, {165, 24}, {196, 24}, {196, 24}, {247, 24}, {247, 24}, {196, 24}, {196, 24},
                  {165, 24}, {165, 24}, {196, 24}, {196, 24}, {165, 24}, {165, 24}, {165, 24}});
}
// Octave 2: C 262, D 294, F 349, G 392, A 440 Hz; octave 3: C 523 Hz.
std::vector<ToneEntry> victory_tune() {  // "o2l8cccdcdf4fffg4o3c2"
    return notes({{262, 8}, {262, 8}, {262, 8}, {294, 8}, {262, 8}, {294, 8}, {349, 4}, {349, 8}, {349, 8},
                  {349, 8}, {392, 4}, {523, 2}});
}
std::vector<ToneEntry> last_level_tune() {  // "o2l8gggaagfffg2"
    return notes({{392, 8}, {392, 8}, {392, 8}, {440, 8}, {440, 8}, {392, 8}, {349, 8}, {349, 8}, {349, 8},
                  {392, 2}});
}
// Octave 2 C 262; octave 1: B 247, A 220, G 196, F 175, E 165, D 147, C 131 Hz.
std::vector<ToneEntry> game_over_tune() {  // "o1l8o2co1bagfedc2"
    return notes({{262, 8}, {247, 8}, {220, 8}, {196, 8}, {175, 8}, {165, 8}, {147, 8}, {131, 2}});
}

std::vector<ToneEntry> joined(std::initializer_list<std::vector<ToneEntry>> parts) {
    std::vector<ToneEntry> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<ToneEntry> repeated(const std::vector<ToneEntry>& part, int times) {
    std::vector<ToneEntry> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct CueCase {
    const char* name;
    std::function<void()> write_files;     // the levels of the game
    std::function<void(GameSession&)> script;  // keys and the end of the scenario
    std::vector<ToneEntry> played;         // every entry, in order
    friend void PrintTo(const CueCase& c, std::ostream* out) { *out << c.name; }
};

class CuesWithTheSwitchOn : public ::testing::TestWithParam<CueCase> {};

TEST_P(CuesWithTheSwitchOn, PlayExactlyTheirEntries) {
    const CueCase& c = GetParam();
    ScratchDirectory directory;
    write_plain_pictures();
    c.write_files();
    GameSession session{settings_from_command_line({"--sound"})};
    auto* queue = dynamic_cast<console::ToneQueue*>(session.host.sound());
    ASSERT_NE(queue, nullptr);
    queue->keep_log();
    session.host.set_idle_limit(std::chrono::minutes(10));
    session.host.press_at(GameSession::menu_enter_time, "\r");
    c.script(session);
    const GameSession::Ending ending = session.run();
    EXPECT_NE(ending, GameSession::Ending::program_ended);
    // The last note of a tune still sounds when the program waits for its key: let it end.
    std::vector<ToneEntry> played;
    for (const console::PlayedEntry& entry : queue->played(session.host.now() + 5s)) played.push_back(entry.entry);
    EXPECT_EQ(played, c.played);
}

// Ends the scenario in the pause of tick `ticks` + 1.
std::function<void(GameSession&)> ticks_of_play(int ticks) {
    return [ticks](GameSession& session) { session.record_ticks(ticks); };
}

// The end screens wait for a key for ever: the script ends there, with every tune played.
void until_the_end_screen(GameSession&) {}

INSTANTIATE_TEST_SUITE_P(
    Game, CuesWithTheSwitchOn,
    ::testing::Values(
        // A wall above and a trampoline below the start: it throws the figure every tick, and
        // every throw sounds (the scenario ends in the pause of tick 11, after its tone).
        CueCase{"trampoline_under_a_wall", [] { write_level(1, {"#####", "#.S.#", "#.T.#", "#####"}); },
                ticks_of_play(10), joined({level_tune(), repeated({tone_of_one_tick(40)}, 11)})},
        // Walking right takes the medkit in tick 2 and the coin in tick 4; Up jumps in tick 6.
        CueCase{"medkit_coin_and_jump", [] { write_level(1, {"#########", "#........", "#.SMo....", "#########"}); },
                [](GameSession& session) {
                    session.key_for_tick(2, std::string(right));
                    session.key_for_tick(4, std::string(right));
                    session.key_for_tick(6, std::string(up));
                    session.record_ticks(12);
                },
                joined({level_tune(), {tone_of_one_tick(1800), tone_of_one_tick(2000), tone_of_one_tick(2200)},
                        {tone_of_one_tick(400)}, {tone_of_one_tick(40)}})},
        // Level 1 is won in eight ticks; level 2 has no file.
        CueCase{"last_level", [] { write_quick_levels(1, 1); }, until_the_end_screen,
                joined({level_tune(), last_level_tune()})},
        CueCase{"no_level_at_all", [] {}, until_the_end_screen, last_level_tune()},
        CueCase{"victory", [] { write_quick_levels(1, 99); }, until_the_end_screen,
                joined({repeated(level_tune(), 99), victory_tune()})},
        // Each "r" costs a life at the first tick after an intro; the fifth ends the game.
        CueCase{"game_over", [] { write_level(1, {"#####", "#.S.#", "#####"}); },
                [](GameSession& session) {
                    for (int i = 0; i < 5; ++i) session.host.press_at(500ms + i * 2s, "r");
                },
                joined({repeated(level_tune(), 5), game_over_tune()})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace with_sound

}  // namespace
}  // namespace game_test
