/*
 * Runs the whole game without a window, fed by a recording instead of a keyboard, and collects
 * where it stood at the end. Host, console and game are built on one another in that order, the
 * replay and the ending recorder are attached before the run, and the results are read while those
 * objects still exist.
 */
#include "tools/recording_replay.h"

#include "console/console.h"
#include "console/hosts/headless_host.h"
#include "game/game.h"

namespace tools {

namespace {

// Hears how the replayed program ended, and nothing else.
class EndingRecorder : public console::InputRecorder {
public:
    // Stays at aborted when finish is not called during the run.
    console::RecordingEnd ending = console::RecordingEnd::aborted;
    void record(const console::RecordedInput&) override {}
    void finish(console::RecordingEnd how) override { ending = how; }
};

}  // namespace

HeadlessReplay replay_headless(const console::Recording& recording, double speed) {
    console::HeadlessHost host;
    // Only the recording's times move the clock; the host's script is empty.
    host.set_idle_limit(std::chrono::hours(24 * 365));
    console::Console console(host, recording.header.program);
    game::Game game(console);
    console::RecordingReplay inputs(recording);
    EndingRecorder ending;
    console.replay_inputs(inputs, speed);
    console.record_inputs(ending);
    HeadlessReplay result;
    // The values below describe the final state, so they are read after this call has returned.
    result.status = console.run([&] { game.run(); });
    result.ending = ending.ending;
    result.level = game.level_number();
    result.points = game.points();
    result.lives = game.lives();
    result.frames = host.frames_presented();
    result.length = host.now();
    result.last_frame = host.last_frame();
    return result;
}

std::string game_state_text(const HeadlessReplay& replay) {
    return "level " + std::to_string(replay.level) + ", " + std::to_string(replay.points) + " points, " +
           std::to_string(replay.lives) + " lives";
}

}  // namespace tools
