#pragma once
// The inputs that the console hands a program, as a recording keeps them: each key poll's result,
// each end of a wait, each clock reading and the break key, with the time each one came. A recorder
// hears them as they are handed out; a replay hands out recorded ones instead of the host's.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace console {

struct RecordedInput {
    enum class Kind : char {
        key = 'k',        // the key poll returned `key`
        no_key = 'e',     // the key poll found the key buffer empty
        wait = 'w',       // wait_or_key(`wait_seconds`) ended
        clock = 'c',      // clock_seconds returned `clock_hundredths` / 100
        break_key = 'b',  // the break key ended the program here
    };
    Kind kind = Kind::no_key;
    std::chrono::milliseconds at{0};  // since the recording started
    std::string key;
    int wait_seconds = 0;
    std::int32_t clock_hundredths = 0;

    static RecordedInput polled(std::string text) {
        RecordedInput input;
        input.kind = text.empty() ? Kind::no_key : Kind::key;
        input.key = std::move(text);
        return input;
    }
    static RecordedInput waited(int seconds) {
        RecordedInput input;
        input.kind = Kind::wait;
        input.wait_seconds = seconds;
        return input;
    }
    static RecordedInput clock_read(std::int32_t hundredths) {
        RecordedInput input;
        input.kind = Kind::clock;
        input.clock_hundredths = hundredths;
        return input;
    }
    static RecordedInput break_pressed() {
        RecordedInput input;
        input.kind = Kind::break_key;
        return input;
    }

    bool operator==(const RecordedInput&) const = default;
};

// How a recorded program ended.
enum class RecordingEnd {
    program_end,      // the program ended itself
    window_closed,    // the user closed the window (or a signal asked the program to end)
    break_key,        // the break key
    fatal_error,      // a fatal error report
    replay_stopped,   // Esc stopped the replay that was being recorded
    replay_finished,  // the replay that was being recorded ran out of inputs
    cut,              // the program that made the recording ended it there (the level checker after a win)
    aborted,          // anything else that left the program
};

class InputRecorder {
public:
    virtual ~InputRecorder() = default;
    virtual void record(const RecordedInput& input) = 0;
    // The program has ended; nothing more is recorded.
    virtual void finish(RecordingEnd how) = 0;
};

class InputReplay {
public:
    virtual ~InputReplay() = default;
    // The input that comes next, without taking it; nothing when the recording holds no more.
    virtual const RecordedInput* peek() = 0;
    virtual void advance() = 0;
    // Where the next input stands in the recording, for messages ("line 12").
    virtual std::string where() const = 0;
};

}  // namespace console
