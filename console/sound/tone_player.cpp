#include "console/sound/tone_player.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/errors/errors.h"

namespace console {

namespace {
// What the host plays once the console is gone.
class Silence final : public ToneSource {
public:
    int frequency_at(Instant) override { return 0; }
    ToneSpan span(Instant, Instant to) override { return {0, to, true}; }
    std::vector<ScheduledTone> tones_from(Instant) override { return {}; }
};

ToneSource& silence() {
    static Silence source;
    return source;
}
}  // namespace

TonePlayer::TonePlayer(Console& console) : console_(console) { console_.host_.attach_sound(queue_); }

TonePlayer::~TonePlayer() {
    queue_.clear(now());
    console_.host_.attach_sound(silence());
}

void TonePlayer::play_tone(int frequency, float duration) {
    if (std::isnan(duration) || duration < 0 || std::nearbyint(double{duration}) >= tone::max_ticks) {
        raise(message::illegal_function_call);
    }
    if (duration == 0) {
        queue_.clear(now());
        return;
    }
    const double units = std::min(std::nearbyint(double{duration} * tone::units_per_tick),
                                  double{tone::max_units});
    if (units == 0) return;
    // The tone is meant for the moment the wait ends; a program woken late still has it follow
    // the tone before it without a gap.
    std::optional<Instant> meant_at;
    if (settings_.foreground) meant_at = wait_for_foreground();
    if (frequency < 0 || (frequency > 0 && frequency < tone::lowest_frequency) ||
        frequency > tone::highest_frequency) {
        raise(message::illegal_function_call);
    }
    queue_when_room({EntryKind::tone, frequency, music_clock::periods_for_units(static_cast<int>(units))}, meant_at);
}

void TonePlayer::play_tune(std::string_view tune) {
    read_tune(tune, settings_, [this](const ToneEntry& entry) { queue_when_room(entry); });
    if (settings_.foreground) wait_for_foreground();
}

void TonePlayer::beep() {
    console_.host_.sound_queued();
    queue_.try_push({EntryKind::tone, tone::beep_frequency, tone::beep_periods}, now());
}

void TonePlayer::queue_when_room(const ToneEntry& entry, std::optional<Instant> meant_at) {
    if (entry.kind == EntryKind::tone && entry.frequency > 0) console_.host_.sound_queued();
    while (!queue_.try_push(entry, now(), meant_at)) {
        if (const std::optional<Instant> room = queue_.room_at(now())) sleep_until(*room);
    }
}

std::optional<Instant> TonePlayer::wait_for_foreground() {
    std::optional<Instant> waited_until;
    while (const std::optional<Instant> end = queue_.foreground_wait_end(now())) {
        sleep_until(*end);
        waited_until = *end;
    }
    return waited_until;
}

void TonePlayer::sleep_until(Instant deadline) {
    // The host wakes early for every key press; collecting the keys each time keeps the key
    // buffer filling and lets the break key end the program during a long tune.
    console_.service_host();
    console_.host_.sleep_until(deadline);
    console_.service_host();
}

Instant TonePlayer::now() { return console_.host_.now(); }

}  // namespace console
