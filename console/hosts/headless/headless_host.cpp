#include "console/hosts/headless/headless_host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include <zlib.h>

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
    script_.push_back({when, KeyPress{std::move(text), false}, false, Hold::up, std::nullopt});
}

namespace {

// The time `delay` after the last scripted event, or after `now` when none is pending or the
// last one lies in the past.
Instant after_last(const auto& script, Instant now, std::chrono::milliseconds delay) {
    const Instant base = script.empty() ? now : std::max(now, script.back().when);
    return base + delay;
}

}  // namespace

void HeadlessHost::press_after(std::chrono::milliseconds delay, std::string text) {
    press_at(after_last(script_, now_, delay), std::move(text));
}

void HeadlessHost::type_after(std::chrono::milliseconds delay, std::string_view text) {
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
        idle_since_ = now_;
    }
    events.held = held_;
    return events;
}

void HeadlessHost::sleep_until(Instant deadline) {
    if (sleep_observer_) sleep_observer_(now_);
    if (deadline <= now_) return;
    if (script_.empty()) {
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
    return std::fmod(start_seconds_since_midnight_ + elapsed, seconds_per_day);
}

namespace {

void put_u32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void put_chunk(std::vector<unsigned char>& out, const char (&type)[5], const std::vector<unsigned char>& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const auto* checked = out.data() + type_start;
    const uLong crc = crc32(crc32(0L, nullptr, 0), checked, static_cast<uInt>(out.size() - type_start));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

void save_png(const Frame& frame, const std::filesystem::path& path) {
    // Each row: filter byte 0 (none), then red, green, blue for every pixel.
    constexpr std::size_t row_bytes = 1 + 3 * static_cast<std::size_t>(screen_width);
    std::vector<unsigned char> raw(row_bytes * screen_height);
    for (int y = 0; y < screen_height; ++y) {
        unsigned char* row = raw.data() + static_cast<std::size_t>(y) * row_bytes;
        row[0] = 0;
        for (int x = 0; x < screen_width; ++x) {
            const Rgb colour = palette[frame[static_cast<std::size_t>(y) * screen_width + x] & 15u];
            row[1 + 3 * x] = colour.red;
            row[2 + 3 * x] = colour.green;
            row[3 + 3 * x] = colour.blue;
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress the PNG image");
    }
    packed.resize(packed_size);

    std::vector<unsigned char> header;
    put_u32(header, screen_width);
    put_u32(header, screen_height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits per channel, RGB, deflate, no filter, no interlace

    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", packed);
    put_chunk(file, "IEND", {});

    files::write_whole_file(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

}  // namespace console
