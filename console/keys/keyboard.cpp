// The keyboard as the program sees it: the key poll, the wait that a key press ends, the clock and
// the pause. All of them sleep on the host instead of spinning.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/console.h"

namespace console {

namespace {

// The PC clock ticks 1193182 / 65536 times a second (about 18.2).
constexpr double clock_tick_seconds = 65536.0 / 1193182.0;

// An empty poll this soon after another one means the program is polling in a loop.
constexpr std::chrono::microseconds idle_poll_gap{1000};
constexpr std::chrono::milliseconds idle_poll_sleep{4};

// How long one sleep of an unlimited wait asks for; an arriving key ends it earlier.
constexpr std::chrono::hours unlimited_wait_step{24};

std::int64_t wait_ticks(std::int64_t seconds) {
    const std::int64_t remainder = seconds % 5;
    return 18 * seconds + seconds / 5 + ((remainder == 3 || remainder == 4) ? 1 : 0);
}

Instant ticks_duration(std::int64_t ticks) {
    return Instant(static_cast<Instant::rep>(std::llround(static_cast<double>(ticks) * clock_tick_seconds * 1e9)));
}

}  // namespace

std::string Console::poll_key() {
    service_host();
    std::string text = replay_ ? next_replayed(RecordedInput::Kind::key).key : live_poll_key();
    record_input(RecordedInput::polled(text));
    return text;
}

std::string Console::live_poll_key() {
    if (!pointer_buffer_.empty()) return std::string(key::none);
    if (key_buffer_.empty()) {
        sleep_briefly_if_idle();
        if (key_buffer_.empty()) return std::string(key::none);
    }
    last_empty_poll_.reset();
    std::string text = std::move(key_buffer_.front().text);
    key_buffer_.pop_front();
    return text;
}

void Console::drop_key_repeats() {
    service_host();
    if (replay_) return;
    std::erase_if(key_buffer_, [](const BufferedKey& key) { return key.repeat; });
}

std::string Console::poll_key_or_held(std::span<const std::span<const std::string_view>> held_keys) {
    service_host();
    std::string text;
    if (replay_) {
        text = next_replayed(RecordedInput::Kind::key).key;
    } else {
        if (held_keys_) std::erase_if(key_buffer_, [](const BufferedKey& key) { return key.repeat; });
        if (!key_buffer_.empty() || !held_keys_) {
            text = live_poll_key();
        } else {
            last_empty_poll_.reset();
            text = newest_held_key(held_keys);
        }
    }
    record_input(RecordedInput::polled(text));
    return text;
}

std::string Console::newest_held_key(std::span<const std::span<const std::string_view>> held_keys) const {
    for (const std::span<const std::string_view> group : held_keys) {
        const auto newest = std::find_first_of(held_keys_->rbegin(), held_keys_->rend(), group.begin(), group.end(),
                                               [](const std::string& held, std::string_view key) { return held == key; });
        if (newest != held_keys_->rend()) return *newest;
    }
    return std::string(key::none);
}

// A poll loop with nothing to read would burn a core. From the third empty poll in a row, each
// less than a millisecond after the one before, the poll sleeps until a key arrives or a few
// milliseconds pass, then looks again. Two empty polls in a row are common without any loop (the
// game drops the waiting keys and then begins its next tick), and a wait in between shows the
// program is not spinning.
void Console::sleep_briefly_if_idle() {
    constexpr int empty_polls_before_sleeping = 2;
    const Instant now = host_.now();
    if (last_empty_poll_ && now - *last_empty_poll_ < idle_poll_gap) {
        ++quick_empty_polls_;
    } else {
        quick_empty_polls_ = 0;
    }
    if (quick_empty_polls_ >= empty_polls_before_sleeping) {
        host_.sleep_until(now + idle_poll_sleep);
        service_host();
    }
    last_empty_poll_ = host_.now();
}

void Console::wait_or_key(int seconds) {
    last_empty_poll_.reset();
    service_host();
    if (replay_) {
        next_replayed(RecordedInput::Kind::wait, seconds);
    } else {
        live_wait_or_key(seconds);
    }
    record_input(RecordedInput::waited(seconds));
}

void Console::live_wait_or_key(int seconds) {
    if (seconds < 0) return;
    const std::uint64_t presses_before = key_presses_;
    const Instant start = host_.now();
    const bool unlimited = seconds == 0;
    const Instant deadline = unlimited ? start : start + ticks_duration(wait_ticks(seconds));
    while (key_presses_ == presses_before) {
        const Instant now = host_.now();
        if (!unlimited && now >= deadline) return;
        host_.sleep_until(unlimited ? now + unlimited_wait_step : deadline);
        service_host();
    }
}

float Console::clock_seconds() {
    const std::int32_t hundredths =
        replay_ ? next_replayed(RecordedInput::Kind::clock).clock_hundredths : live_clock_hundredths();
    record_input(RecordedInput::clock_read(hundredths));
    return static_cast<float>(hundredths / 100.0);
}

// The time of day as the PC clock keeps it: a count of whole ticks since midnight, shown in
// hundredths of a second.
std::int32_t Console::live_clock_hundredths() {
    const double ticks = std::floor(host_.seconds_since_midnight() / clock_tick_seconds);
    return static_cast<std::int32_t>(std::floor(ticks * clock_tick_seconds * 100.0 + 1e-6));
}

void Console::pause(std::chrono::milliseconds length) {
    last_empty_poll_.reset();
    service_host();
    // A replay keeps the recorded pace by the times of the inputs.
    if (replay_) return;
    const Instant deadline = host_.now() + length;
    while (host_.now() < deadline) {
        host_.sleep_until(deadline);
        service_host();
    }
}

}  // namespace console
