#include "console/sound/tone_queue.h"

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

namespace {
// Ended entries stay readable for the audio output for this long, and at most this many of them
// (an entry lasts at least one period, so the count only bounds the memory).
constexpr Instant history_span = std::chrono::seconds(1);
constexpr std::size_t history_limit = 1024;
}  // namespace

Instant ToneQueue::Queued::at_period(std::int64_t period) const {
    return run_start + music_clock::start_of_period(period);
}

Instant ToneQueue::Queued::end() const {
    return cut_at ? *cut_at : at_period(start_period + entry.periods);
}

bool ToneQueue::try_push(const ToneEntry& entry, Instant now, std::optional<Instant> meant_at) {
    const std::lock_guard lock(mutex_);
    advance(now);
    if (live_count() >= tone_queue_capacity) return false;
    // Behind the last entry without a gap while it plays, or when it was meant to be queued
    // before that one ended; unless the audio output has read past its end and made silence
    // there: then, like an entry for an idle queue, from where it has read.
    Queued queued{entry, std::max(now_, read_up_to_), 0, std::nullopt};
    const bool follows = live_count() > 0 || (meant_at && !entries_.empty() && *meant_at <= entries_.back().end());
    if (follows && entries_.back().end() >= read_up_to_) {
        const Queued& last = entries_.back();
        queued.run_start = last.run_start;
        queued.start_period = last.start_period + last.entry.periods;
    }
    entries_.push_back(queued);
    return true;
}

void ToneQueue::clear(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    if (live_count() == 0) return;
    Queued& playing = entries_[first_live_];
    playing.cut_at = now_;
    log_ended(playing);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first_live_) + 1, entries_.end());
    ++first_live_;
}

ToneQueue::Counts ToneQueue::counts(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    return counts_now();
}

std::optional<Instant> ToneQueue::foreground_wait_end(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    const Counts counts = counts_now();
    // A tone still waiting to start keeps the program waiting even while the playing entry is in
    // its last period: so each tone of a series waits for the one before it, and a tune returns
    // only once its last tone is playing, also when a rest plays before that tone.
    if (counts.unstarted_tones == 0 && counts.periods_left < 2) return std::nullopt;
    // The wait ends in the last period of the last tone entry; when every tone has started, in
    // the last period of the playing entry.
    const auto live = entries_.begin() + static_cast<std::ptrdiff_t>(first_live_);
    auto until = entries_.end() - 1;
    while (until != live && until->entry.kind != EntryKind::tone) --until;
    return until->at_period(until->start_period + until->entry.periods - 1);
}

std::optional<Instant> ToneQueue::room_at(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    if (live_count() < tone_queue_capacity) return std::nullopt;
    return entries_[first_live_].end();
}

std::vector<ToneEntry> ToneQueue::entries(Instant now) {
    const std::lock_guard lock(mutex_);
    advance(now);
    std::vector<ToneEntry> result;
    result.reserve(live_count());
    for (std::size_t i = first_live_; i < entries_.size(); ++i) result.push_back(entries_[i].entry);
    return result;
}

int ToneQueue::frequency_at(Instant when) {
    const std::lock_guard lock(mutex_);
    read_up_to_ = std::max(read_up_to_, when);
    // The last entry that starts at or before `when`; entries follow each other in time.
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), when,
                                        [](Instant instant, const Queued& queued) { return instant < queued.start(); });
    if (after == entries_.begin()) return 0;
    const Queued& sounding = *(after - 1);
    if (when >= sounding.end() || sounding.entry.kind != EntryKind::tone) return 0;
    return sounding.entry.frequency;
}

ToneSpan ToneQueue::span(Instant from, Instant to) {
    const std::lock_guard lock(mutex_);
    ToneSpan result{0, std::max(from, to), false};
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), from,
                                        [](Instant instant, const Queued& queued) { return instant < queued.start(); });
    if (after != entries_.begin() && from < (after - 1)->end()) {
        const Queued& sounding = *(after - 1);
        if (sounding.entry.kind == EntryKind::tone) result.frequency = sounding.entry.frequency;
        result.until = std::min(result.until, sounding.end());
    } else if (after != entries_.end()) {
        result.until = std::min(result.until, after->start());
    } else {
        result.idle = true;
    }
    read_up_to_ = std::max(read_up_to_, result.until);
    return result;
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

std::vector<ScheduledTone> ToneQueue::tones_from(Instant from) {
    const std::lock_guard lock(mutex_);
    std::vector<ScheduledTone> tones;
    for (const Queued& queued : entries_) {
        if (queued.entry.kind != EntryKind::tone || queued.entry.frequency <= 0) continue;
        const Instant end = queued.end();
        if (end > from && end > queued.start()) tones.push_back({queued.start(), end, queued.entry.frequency});
    }
    return tones;
}

void ToneQueue::advance(Instant now) {
    now_ = std::max(now_, now);
    while (first_live_ < entries_.size() && entries_[first_live_].end() <= now_) {
        log_ended(entries_[first_live_]);
        ++first_live_;
    }
    while (first_live_ > 0 && (first_live_ > history_limit || entries_.front().end() + history_span <= now_)) {
        entries_.pop_front();
        --first_live_;
    }
}

ToneQueue::Counts ToneQueue::counts_now() const {
    Counts counts;
    if (live_count() == 0) return counts;
    const Queued& playing = entries_[first_live_];
    counts.unstarted_tones = static_cast<int>(
        std::count_if(entries_.begin() + static_cast<std::ptrdiff_t>(first_live_) + 1, entries_.end(),
                      [](const Queued& queued) { return queued.entry.kind == EntryKind::tone; }));
    counts.periods_left = static_cast<int>(playing.start_period + playing.entry.periods -
                                           music_clock::periods_in(now_ - playing.run_start));
    return counts;
}

void ToneQueue::log_ended(const Queued& queued) {
    if (keep_log_) log_.push_back({queued.entry, queued.start(), queued.end()});
}

}  // namespace console
