#include "console/tone_queue.h"

#include <algorithm>

namespace console {

namespace music_clock {
namespace {
// One period is 2048 / 1,193,182 s = nanoseconds_per_run / input_hz nanoseconds. Products are
// split at whole multiples of the denominators so that they stay within 64 bits for centuries.
constexpr std::int64_t nanoseconds_per_run = divisor * 1'000'000'000;  // of input_hz periods
}  // namespace

Instant start_of_period(std::int64_t period) {
    const std::int64_t whole = period / input_hz;
    const std::int64_t part = period % input_hz;
    const std::int64_t part_nanoseconds = (part * nanoseconds_per_run + input_hz - 1) / input_hz;
    return Instant(whole * nanoseconds_per_run + part_nanoseconds);
}

std::int64_t periods_in(Instant elapsed) {
    const std::int64_t nanoseconds = std::max<std::int64_t>(elapsed.count(), 0);
    const std::int64_t whole = nanoseconds / nanoseconds_per_run;
    const std::int64_t part = nanoseconds % nanoseconds_per_run;
    return whole * input_hz + part * input_hz / nanoseconds_per_run;
}

int periods_for_units(std::int64_t units) {
    return static_cast<int>(std::min<std::int64_t>(units + units / 2, max_periods));
}
}  // namespace music_clock

bool ToneQueue::try_push(const ToneEntry& entry, Instant now) {
    const std::lock_guard lock(mutex_);
    const Instant at = advance(now);
    if (queue_.size() >= tone_queue_capacity) return false;
    std::int64_t start_period = 0;
    if (queue_.empty()) {
        run_start_ = at;
    } else {
        const Queued& last = queue_.back();
        start_period = last.start_period + last.entry.periods;
    }
    queue_.push_back({entry, start_period});
    return true;
}

void ToneQueue::clear(Instant now) {
    const std::lock_guard lock(mutex_);
    const Instant at = advance(now);
    if (!queue_.empty()) log_front_ended(at);
    queue_.clear();
}

ToneQueue::Counts ToneQueue::counts(Instant now) {
    const std::lock_guard lock(mutex_);
    return counts_at(advance(now));
}

std::optional<Instant> ToneQueue::foreground_wait_end(Instant now) {
    const std::lock_guard lock(mutex_);
    const Instant at = advance(now);
    const Counts counts = counts_at(at);
    // A tone still waiting to start keeps the program waiting even while the playing entry is in
    // its last period: so each tone of a series waits for the one before it, and a tune returns
    // only once its last tone is playing, also when a rest plays before that tone.
    if (counts.unstarted_tones == 0 && counts.periods_left < 2) return std::nullopt;
    // The wait ends in the last period of the last tone entry; when every tone has started, in
    // the last period of the playing entry.
    const auto last_tone = std::find_if(queue_.rbegin(), queue_.rend() - 1, [](const Queued& queued) {
        return queued.entry.kind == EntryKind::tone;
    });
    const Queued& until = last_tone != queue_.rend() - 1 ? *last_tone : queue_.front();
    return instant_of(until.start_period + until.entry.periods - 1);
}

std::optional<Instant> ToneQueue::room_at(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    if (queue_.size() < tone_queue_capacity) return std::nullopt;
    const Queued& playing = queue_.front();
    return instant_of(playing.start_period + playing.entry.periods);
}

std::vector<ToneEntry> ToneQueue::entries(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    std::vector<ToneEntry> result;
    result.reserve(queue_.size());
    for (const Queued& queued : queue_) result.push_back(queued.entry);
    return result;
}

int ToneQueue::frequency_at(Instant when) {
    const std::lock_guard lock(mutex_);
    advance(when);
    if (queue_.empty()) return 0;
    const ToneEntry& playing = queue_.front().entry;
    return playing.kind == EntryKind::tone ? playing.frequency : 0;
}

void ToneQueue::keep_log() {
    const std::lock_guard lock(mutex_);
    keep_log_ = true;
}

std::vector<PlayedEntry> ToneQueue::played(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    return log_;
}

Instant ToneQueue::advance(Instant now) {
    latest_ = std::max(latest_, now);
    while (!queue_.empty()) {
        const Queued& playing = queue_.front();
        const Instant end = instant_of(playing.start_period + playing.entry.periods);
        if (end > latest_) break;
        log_front_ended(end);
        queue_.pop_front();
    }
    return latest_;
}

Instant ToneQueue::instant_of(std::int64_t period) const {
    return run_start_ + music_clock::start_of_period(period);
}

ToneQueue::Counts ToneQueue::counts_at(Instant now) const {
    Counts counts;
    if (queue_.empty()) return counts;
    counts.unstarted_tones = static_cast<int>(
        std::count_if(queue_.begin() + 1, queue_.end(),
                      [](const Queued& queued) { return queued.entry.kind == EntryKind::tone; }));
    const Queued& playing = queue_.front();
    counts.periods_left = static_cast<int>(playing.start_period + playing.entry.periods -
                                           music_clock::periods_in(now - run_start_));
    return counts;
}

void ToneQueue::log_front_ended(Instant end) {
    if (!keep_log_) return;
    const Queued& playing = queue_.front();
    log_.push_back({playing.entry, instant_of(playing.start_period), end});
}

}  // namespace console
