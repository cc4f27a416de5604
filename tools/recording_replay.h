#pragma once
// Replays a recording of the game on the headless host, in the working directory and on the level
// and picture files there, and tells where the game stood when the replay ended.

#include <chrono>
#include <cstddef>
#include <string>

#include "console/host.h"
#include "console/recording_file.h"

namespace tools {

struct HeadlessReplay {
    int status = 0;  // the program's exit status
    console::RecordingEnd ending = console::RecordingEnd::aborted;
    int level = 0;
    int points = 0;
    int lives = 0;
    std::size_t frames = 0;             // presented
    std::chrono::nanoseconds length{};  // the virtual time the replay took
    console::Frame last_frame{};
};

// `speed` as for the window: 1 the recorded pace, 0 without waits.
HeadlessReplay replay_headless(const console::Recording& recording, double speed = 0);

// "level 3, 42 points, 4 lives".
std::string game_state_text(const HeadlessReplay& replay);

}  // namespace tools
