/*
 * Plays a script of timed input against a virtual clock. The scripting methods append to one
 * queue, sleep_until moves the clock towards the front entry or the deadline, and take_events
 * hands over the entries that the clock has reached. The queue is not sorted: an entry added with
 * an earlier time than the one before it waits behind that one. save_png stands apart and writes a
 * frame to a file.
 */
#include "console/hosts/headless/headless_host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/compression/png_image.h"
#include "console/files/whole_file.h"
#include "console/screen/palette.h"

namespace console {

HeadlessHost::HeadlessHost(double start_seconds_since_midnight)
    : start_seconds_since_midnight_(start_seconds_since_midnight) {}

void HeadlessHost::press_at(Instant when, std::string text) {
    script_.push_back({when, KeyPress{std::move(text), false}, false, Hold::none, std::nullopt});
}

void HeadlessHost::repeat_at(Instant when, std::string text) {
    script_.push_back({when, KeyPress{std::move(text), false, true}, false, Hold::none, std::nullopt});
}

void HeadlessHost::hold_at(Instant when, std::string text) {
    script_.push_back({when, KeyPress{std::move(text), false}, false, Hold::down, std::nullopt});
}

void HeadlessHost::release_at(Instant when, std::string text) {
    // The key press here just carries the text to strike from the held keys; take_events does not
    // deliver it as a press.
    script_.push_back({when, KeyPress{std::move(text), false}, false, Hold::up, std::nullopt});
}

namespace {

// The time `delay` after the last scripted event, or after `now` when none is pending or the
// last one lies in the past.
Instant after_last(const auto& script, Instant now, std::chrono::milliseconds delay) {
    // With the clock at 500 ms and a delay of 100 ms, a last entry at 800 ms gives 900 ms, and one
    // at 300 ms gives 600 ms.
    const Instant base = script.empty() ? now : std::max(now, script.back().when);
    return base + delay;
}

}  // namespace

void HeadlessHost::press_after(std::chrono::milliseconds delay, std::string text) {
    press_at(after_last(script_, now_, delay), std::move(text));
}

void HeadlessHost::type_after(std::chrono::milliseconds delay, std::string_view text) {
    // Each press becomes the last entry for the next one, so the delays add up: "abc" at 50 ms on
    // a fresh host comes at 50, 100 and 150 ms.
    for (const char character : text) press_after(delay, std::string(1, character));
}

void HeadlessHost::break_after(std::chrono::milliseconds delay) {
    script_.push_back({after_last(script_, now_, delay), KeyPress{"", true}, false, Hold::none, std::nullopt});
}

void HeadlessHost::close_after(std::chrono::milliseconds delay) {
    script_.push_back({after_last(script_, now_, delay), KeyPress{}, true, Hold::none, std::nullopt});
}

void HeadlessHost::pointer_at(Instant when, PointerEvent event) { script_.push_back({when, KeyPress{}, false, Hold::none, event}); }

void HeadlessHost::pointer_after(std::chrono::milliseconds delay, PointerEvent event) {
    pointer_at(after_last(script_, now_, delay), event);
}

void HeadlessHost::click_after(std::chrono::milliseconds delay, int x, int y) {
    pointer_after(delay, {PointerEvent::Kind::press, x, y});
    // The release gets the same time as the press, so one take_events call delivers both, press
    // first.
    pointer_after(std::chrono::milliseconds(0), {PointerEvent::Kind::release, x, y});
}

void HeadlessHost::present(const Frame& frame) {
    last_frame_ = frame;
    ++frames_presented_;
}

HostEvents HeadlessHost::take_events() {
    HostEvents events;
    while (!script_.empty() && script_.front().when <= now_) {
        ScriptedEvent event = std::move(script_.front());
        script_.pop_front();
        if (event.hold != Hold::none) {
            if (!held_) held_.emplace();
            // Erasing before adding keeps a key that is held twice in the list once, and moves it
            // to the end as the latest. Releasing a key that is not held changes nothing in the
            // list.
            std::erase(*held_, event.press.text);
            if (event.hold == Hold::down) held_->push_back(event.press.text);
        }
        if (event.close) {
            events.close_requested = true;
        } else if (event.pointer) {
            events.pointer.push_back(*event.pointer);
        } else if (event.hold != Hold::up) {
            events.presses.push_back(std::move(event.press));
        }
        // Counts from the time of delivery, not the scripted time, so a program that collects an
        // event late still gets the full idle limit after it.
        idle_since_ = now_;
    }
    // A copy goes out with every call, even when no event was due; it stays without a value until
    // the first hold or release has been delivered.
    events.held = held_;
    return events;
}

void HeadlessHost::sleep_until(Instant deadline) {
    if (sleep_observer_) sleep_observer_(now_);
    if (deadline <= now_) return;
    if (script_.empty()) {
        // Checked before the clock moves, so now_ is unchanged when this throws. With the last
        // delivery at 10 s and a limit of 60 s, a deadline of 70 s still passes and a later one
        // throws.
        if (deadline - idle_since_ > idle_limit_) throw ScriptEnded{};
        now_ = deadline;
        return;
    }
    // An event that is already due ends the sleep at once; otherwise the clock jumps to the
    // earlier of the deadline and the next event.
    now_ = std::max(now_, std::min(deadline, script_.front().when));
}

double HeadlessHost::seconds_since_midnight() {
    constexpr double seconds_per_day = 24 * 3600.0;
    const double elapsed = std::chrono::duration<double>(now_).count();
    // Wraps at midnight: a start at 86390 s plus 20 s elapsed gives 10 s.
    return std::fmod(start_seconds_since_midnight_ + elapsed, seconds_per_day);
}

void save_png(const Frame& frame, const std::filesystem::path& path) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(3 * frame.size());
    for (const std::uint8_t index : frame) {
        const Rgb colour = palette[index & 15u];
        pixels.insert(pixels.end(), {colour.red, colour.green, colour.blue});
    }
    files::write_whole_file(path, compression::png_image(screen_width, screen_height, compression::PngChannels::rgb, pixels));
}

}  // namespace console
