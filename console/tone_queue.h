#pragma once
// The tone queue: up to 38 entries played one after the other on the music clock, without gaps.
// It is filled on the program's thread and drained on the host's monotonic clock by whoever looks
// at it: the program thread while it queues or waits, and the host's audio output through
// frequency_at. Every member locks, so both sides may call it at any time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "console/host.h"

namespace console {

// The music clock runs at 1,193,182 / 2048 Hz (about 582.6 Hz): 32 periods per clock tick.
namespace music_clock {
inline constexpr std::int64_t input_hz = 1'193'182;
inline constexpr std::int64_t divisor = 2048;
inline constexpr int max_periods = 65'535;

// The offset from the start of a run at which its period `period` begins: the first nanosecond
// that periods_in(offset) counts as `period`.
Instant start_of_period(std::int64_t period);
// How many whole periods have passed `elapsed` after the start of a run.
std::int64_t periods_in(Instant elapsed);
// A length in units (1.5 periods each) as periods: u + u div 2, at most 65,535.
int periods_for_units(std::int64_t units);
}  // namespace music_clock

inline constexpr std::size_t tone_queue_capacity = 38;

enum class EntryKind : std::uint8_t {
    tone,  // heard, or silent at frequency 0; counted by the foreground wait
    rest,  // the silent part of an articulated note; not counted
};

struct ToneEntry {
    EntryKind kind = EntryKind::tone;
    int frequency = 0;  // hertz; 0 is silence
    int periods = 0;    // 1 to 65,535
    friend bool operator==(const ToneEntry&, const ToneEntry&) = default;
};

// An entry as it was played: from its start to its end (earlier than planned when the queue was
// emptied while it played).
struct PlayedEntry {
    ToneEntry entry;
    Instant start{};
    Instant end{};
};

class ToneQueue final : public ToneSource {
public:
    // The two counts that the foreground wait tests.
    struct Counts {
        int unstarted_tones = 0;  // tone entries that have not started yet
        int periods_left = 0;     // of the playing entry; 0 when the queue is idle
    };

    // Queues `entry` behind the others; an idle queue starts playing it at `now`. Returns false,
    // queuing nothing, when all 38 places are taken.
    bool try_push(const ToneEntry& entry, Instant now);
    // Empties the queue: the playing entry stops at `now`, the others are dropped.
    void clear(Instant now);

    Counts counts(Instant now);
    // The foreground wait ends once no tone waits to start and the playing entry has at most one
    // period left. Returns when that is, or nothing when it is so already.
    std::optional<Instant> foreground_wait_end(Instant now);
    // When the queue is full, the instant its playing entry ends and frees a place; otherwise
    // nothing.
    std::optional<Instant> room_at(Instant now);
    // The entries not yet played to their end, the playing one first.
    std::vector<ToneEntry> entries(Instant now);

    // What the host's audio output plays at `when`.
    int frequency_at(Instant when) override;

    // Record every entry as it is played, for tests and replays. Off until asked for.
    void keep_log();
    // The recorded entries that have ended by `now`, in the order they played.
    std::vector<PlayedEntry> played(Instant now);

private:
    struct Queued {
        ToneEntry entry;
        std::int64_t start_period = 0;  // counted from run_start_
    };

    // Drops the entries that have ended by `now`. Times never go back: a look from one side at
    // an earlier instant than the other side's last look sees the queue as that last look left it.
    Instant advance(Instant now);
    Instant instant_of(std::int64_t period) const;
    Counts counts_at(Instant now) const;
    void log_front_ended(Instant end);

    std::mutex mutex_;
    std::deque<Queued> queue_;
    Instant run_start_{};  // when the first entry of the current run of back-to-back entries began
    Instant latest_{};
    bool keep_log_ = false;
    std::vector<PlayedEntry> log_;
};

}  // namespace console
