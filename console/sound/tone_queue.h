#pragma once
// The tone queue: up to 38 entries played one after the other on the music clock, without gaps.
// It is filled and drained on the program's thread, against the host's monotonic clock: entries
// end when the program, queuing or waiting, finds their time over. The host's audio output only
// reads the schedule through frequency_at, also a little behind or ahead of the program, so the
// entries that ended lately are kept for it for a while, and an entry is never placed where the
// audio output has already read silence. Every member locks, so the two threads may call it at
// any time.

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

    // Queues `entry` behind the others; an idle queue starts playing it at `now`, or where the
    // audio output has read up to when that is later. `meant_at` is when the program meant to
    // queue it, when it comes back late from a wait that ended then: an entry meant for a moment
    // before the last one's end follows that one without a gap, as long as the audio output has
    // not played past that end. Returns false, queuing nothing, when all 38 places are taken.
    bool try_push(const ToneEntry& entry, Instant now, std::optional<Instant> meant_at = std::nullopt);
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

    // What sounds at `when` by the schedule: the entries that have ended lately, the playing one
    // and those queued behind it. Reads only; the queue moves on the program's clock alone.
    int frequency_at(Instant when) override;
    // The stretch from `from` on: the entry sounding there up to its end, or the silence up to the
    // next entry's start; idle when no entry ends after `from`. Marks the schedule as read up to
    // the stretch's end, so that an entry queued later starts no earlier than that.
    ToneSpan span(Instant from, Instant to) override;
    // The same schedule as whole tones, rests and silent tones left out. Reads only: marks nothing
    // as heard.
    std::vector<ScheduledTone> tones_from(Instant from) override;

    // Record every entry as it is played, for tests and replays. Off until asked for.
    void keep_log();
    // The recorded entries that have ended by `now`, in the order they played.
    std::vector<PlayedEntry> played(Instant now);

private:
    struct Queued {
        ToneEntry entry;
        Instant run_start{};            // when the run of back-to-back entries it belongs to began
        std::int64_t start_period = 0;  // counted from run_start
        std::optional<Instant> cut_at;  // when the queue was emptied while it played

        Instant at_period(std::int64_t period) const;
        Instant start() const { return at_period(start_period); }
        Instant end() const;
    };

    // Ends the entries whose time is over at `now` and forgets those that ended long ago. The
    // program's clock only goes forward: an earlier `now` than the last one changes nothing.
    void advance(Instant now);
    std::size_t live_count() const { return entries_.size() - first_live_; }
    Counts counts_now() const;
    void log_ended(const Queued& queued);

    std::mutex mutex_;
    // The entries that ended lately, then from first_live_ on those playing or waiting.
    std::deque<Queued> entries_;
    std::size_t first_live_ = 0;
    Instant now_{};
    Instant read_up_to_{};  // the latest instant the audio output has asked about
    bool keep_log_ = false;
    std::vector<PlayedEntry> log_;
};

}  // namespace console
