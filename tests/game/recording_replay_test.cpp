// A game recorded on the headless host with scripted keys replays to the same frames, at any
// speed, whatever keys the host hands in meanwhile; Esc stops the replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/recording/recording_file.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::RecordingEnd;

// Keeps a hash of every frame the console presents.
class FrameHashHost : public console::HeadlessHost {
public:
    std::vector<std::uint64_t> hashes;
    void present(const console::Frame& frame) override {
        HeadlessHost::present(frame);
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const std::uint8_t pixel : frame) hash = (hash ^ pixel) * 1099511628211ull;
        hashes.push_back(hash);
    }
};

double in_ms(Instant time) { return std::chrono::duration<double, std::milli>(time).count(); }

struct GameRun {
    int status = -1;
    std::vector<std::uint64_t> frames;
    Instant ended{};
    int level = 0;
    int points = 0;
    int lives = 0;
    std::string recording;  // what a recorder attached to the run wrote
};

const console::RecordingHeader header{"kvaplin", "test", {}, {}};

// Nine levels that the game wins by itself, then a bonus level whose clock runs out while random
// keys steer the figure, a visit to the menu's instructions and to the map; the closing screen
// follows, which the next key ends.
void write_levels() {
    write_plain_pictures();
    write_quick_levels(1, 9);
    write_level(10, {
                        "###################",
                        "#.................#",
                        "#..o....M....o....#",
                        "#.....###.........#",
                        "#..S.......o...T..#",
                        "#####FFF###########",
                    },
                "BONUS           ");
}

void script_keys(console::HeadlessHost& host) {
    using namespace console;
    host.press_at(100ms, "\r");
    std::mt19937 random(15);
    const std::vector<std::string> keys{std::string(key::left), std::string(key::right), std::string(key::up),
                                        std::string(key::left), std::string(key::right), std::string(key::tab), " "};
    Instant at = 12s;
    while (at < 48s) {
        at += std::chrono::milliseconds(40 + random() % 160);
        if (at > 19s && at < 23s) continue;  // the menu visit below
        host.press_at(at, keys[random() % keys.size()]);
    }
    for (const auto& [when, text] : std::vector<std::pair<Instant, std::string_view>>{
             {20s, key::escape}, {20200ms, key::down}, {20400ms, key::enter}, {21s, "x"},
             {21500ms, key::up}, {21700ms, key::enter}}) {
        host.press_at(when, std::string(text));
    }
    for (Instant end = 52s; end < 60s; end += 1s) host.press_at(end, "x");
}

GameRun play(const std::function<void(FrameHashHost&, console::Console&)>& set_up) {
    FrameHashHost host;
    console::Console console(host, "kvaplin");
    game::Game game(console);
    console::RecordingWriter writer(header);
    console.record_inputs(writer);
    set_up(host, console);
    GameRun run;
    run.status = console.run([&] { game.run(); });
    run.frames = host.hashes;
    run.ended = host.now();
    run.level = game.level_number();
    run.points = game.points();
    run.lives = game.lives();
    run.recording = writer.text();
    return run;
}

GameRun record_game() {
    return play([](FrameHashHost& host, console::Console&) { script_keys(host); });
}

GameRun replay(const console::Recording& recording, double speed,
           const std::function<void(FrameHashHost&)>& host_keys = [](FrameHashHost&) {}) {
    console::RecordingReplay inputs(recording);
    return play([&](FrameHashHost& host, console::Console& console) {
        host.set_idle_limit(std::chrono::hours(1));  // a slow replay waits long between inputs
        host_keys(host);
        console.replay_inputs(inputs, speed);
    });
}

struct RecordingReplayTest : ::testing::Test {
    ScratchDirectory scratch;
    void SetUp() override { write_levels(); }
};

TEST_F(RecordingReplayTest, ReplaysToTheSameFramesAtAnySpeed) {
    const GameRun recorded = record_game();
    ASSERT_EQ(recorded.status, 0);
    ASSERT_EQ(recorded.level, 11);  // the bonus level's clock ran out, and the closing screen ended the game
    ASSERT_GT(recorded.frames.size(), 250u);
    const console::Recording recording = console::parse_recording(recorded.recording);
    EXPECT_EQ(recording.end, RecordingEnd::program_end);

    for (const double speed : {1.0, 2.0, 0.0, 0.25}) {
        SCOPED_TRACE(speed);
        const GameRun replayed = replay(recording, speed);
        EXPECT_EQ(replayed.status, 0);
        EXPECT_TRUE(replayed.frames == recorded.frames) << replayed.frames.size() << " frames replayed of "
                                                        << recorded.frames.size();
        EXPECT_EQ(replayed.level, recorded.level);
        EXPECT_EQ(replayed.points, recorded.points);
        EXPECT_EQ(replayed.lives, recorded.lives);
        // The pace: the replay's clock ends where the recorded game ended, over the speed.
        const double expected_ms = speed == 0 ? 0 : in_ms(recorded.ended) / speed;
        const double tolerance_ms = speed == 0 ? 0 : 4.0 / speed;
        EXPECT_NEAR(in_ms(replayed.ended), expected_ms, tolerance_ms);
        // A recording of the replay is the same recording, ended by running out of inputs. At
        // speed 0 nothing paces the inputs: their times, and so the runs of empty polls, are the
        // replay's own.
        const console::Recording again = console::parse_recording(replayed.recording);
        if (speed != 0) {
            EXPECT_EQ(again.lines.size(), recording.lines.size());
        }
    }
}

TEST_F(RecordingReplayTest, TheHostsKeysDoNotReachTheReplayedGame) {
    const console::Recording recording = console::parse_recording(record_game().recording);
    const GameRun undisturbed = replay(recording, 1.0);
    const GameRun disturbed = replay(recording, 1.0, [](FrameHashHost& host) {
        for (Instant at = 50ms; at < 50s; at += 97ms) {
            host.press_at(at, std::string(at.count() % 2 ? console::key::left : console::key::enter));
        }
    });
    EXPECT_TRUE(disturbed.frames == undisturbed.frames);
    EXPECT_EQ(disturbed.points, undisturbed.points);
}

TEST_F(RecordingReplayTest, EscStopsTheReplayAndEndsTheProgram) {
    const GameRun recorded = record_game();
    const console::Recording recording = console::parse_recording(recorded.recording);
    const GameRun stopped = replay(recording, 1.0, [](FrameHashHost& host) { host.press_at(30s, "\x1b"); });
    EXPECT_EQ(stopped.status, 0);
    EXPECT_GE(stopped.ended, 30s);
    EXPECT_LT(stopped.ended, 30s + 100ms);
    ASSERT_LT(stopped.frames.size(), recorded.frames.size());
    EXPECT_TRUE(std::equal(stopped.frames.begin(), stopped.frames.end(), recorded.frames.begin()));
    EXPECT_EQ(console::parse_recording(stopped.recording).end, RecordingEnd::replay_stopped);
}

TEST_F(RecordingReplayTest, AReplayThatPartsFromTheRecordingSaysWhereAndEnds) {
    const console::Recording recording = console::parse_recording(record_game().recording);
    // Level 5 without its door: the game goes on polling where the recording has the next
    // level's intro wait.
    write_level(5, {"#####", "#.S.#", "#...#", "#####"});
    testing::internal::CaptureStderr();
    const GameRun parted = replay(recording, 0.0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(parted.status, 1);
    EXPECT_NE(message.find("kvaplin: the replay no longer follows the recording at line "), std::string::npos) << message;
    EXPECT_EQ(console::parse_recording(parted.recording).end, RecordingEnd::aborted);
}

}  // namespace
}  // namespace game_test
