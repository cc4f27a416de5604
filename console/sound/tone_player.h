#pragma once
// The console's tones and tunes: turns tone requests and tune texts into entries of the tone
// queue, keeps the tune settings from tune to tune, and makes the program wait for the sound in
// foreground mode. Waiting sleeps on the host's clock and keeps collecting keys, so the key buffer
// fills and the break key works while a tune plays.

#include <optional>
#include <string_view>

#include "console/host.h"
#include "console/sound/tone_queue.h"
#include "console/sound/tune_parser.h"

namespace console {

class Console;

namespace tone {
// A tone's duration is given in clock ticks; one tick is 22 units (33 periods).
inline constexpr double units_per_tick = 22.0;
inline constexpr int max_units = 65'535;
inline constexpr double max_ticks = 65'536.0;  // durations that round to this or more are rejected
inline constexpr int lowest_frequency = 37;
inline constexpr int highest_frequency = 32'767;
// The console's beep: 800 Hz for about a quarter of a second.
inline constexpr int beep_frequency = 800;
inline constexpr int beep_periods = 146;
}  // namespace tone

class TonePlayer {
public:
    // Attaches the queue to the console's host, whose audio output plays it from then on.
    explicit TonePlayer(Console& console);
    // Silences the sound and takes the queue away from the host.
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // `duration` in clock ticks; 0 empties the queue. In foreground mode first waits for the
    // sound before it. Raises "Illegal function call" for a negative or too long duration and
    // for a frequency from 1 to 36 Hz, below 0 or above 32,767 Hz.
    void play_tone(int frequency, float duration);
    // Queues the tune's notes as it reads them and, in foreground mode, returns once the last
    // tone has played. Raises "Illegal function call" at the first note or command it rejects;
    // what was queued before it still plays.
    void play_tune(std::string_view tune);
    // A short tone queued behind the others without waiting; left out when the queue is full.
    void beep();

    ToneQueue& queue() { return queue_; }
    const TuneSettings& settings() const { return settings_; }

private:
    void queue_when_room(const ToneEntry& entry, std::optional<Instant> meant_at = std::nullopt);
    // Returns the end of the last wait it slept, if it slept.
    std::optional<Instant> wait_for_foreground();
    void sleep_until(Instant deadline);
    Instant now();

    Console& console_;
    ToneQueue queue_;
    TuneSettings settings_;
};

}  // namespace console
