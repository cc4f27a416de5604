#pragma once
// A host without a display, for tests, screenshots and replays. Its clock is virtual: it moves only
// when the program sleeps, so a whole game runs in milliseconds and exactly repeatably. Key presses
// come from a script of presses at virtual times; every presented frame can be inspected.

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"

namespace console {

class HeadlessHost : public Host {
public:
    // Thrown from sleep_until when the program waits and the script holds no further event for
    // longer than the idle limit: the test has run out of input instead of hanging.
    struct ScriptEnded {};

    explicit HeadlessHost(double start_seconds_since_midnight = 10 * 3600.0);

    // Script. Presses are delivered in the order given, each at its virtual time.
    void press_at(Instant when, std::string text);
    // A press that the keyboard's repeat sends for a key held down.
    void repeat_at(Instant when, std::string text);
    // A key that goes down at `when` (a press) and stays held until its release: from the first
    // hold on, the host tells which keys are held.
    void hold_at(Instant when, std::string text);
    void release_at(Instant when, std::string text);
    // A press `delay` after the last scripted event (or after now, when none is pending or the
    // last one lies in the past).
    void press_after(std::chrono::milliseconds delay, std::string text);
    // Each character of `text` as its own press, `delay` apart.
    void type_after(std::chrono::milliseconds delay, std::string_view text);
    void break_after(std::chrono::milliseconds delay);
    void close_after(std::chrono::milliseconds delay);
    void pointer_at(Instant when, PointerEvent event);
    // A pointer event `delay` after the last scripted event.
    void pointer_after(std::chrono::milliseconds delay, PointerEvent event);
    // A click: press and release at (x, y), `delay` after the last scripted event and 0 ms apart.
    void click_after(std::chrono::milliseconds delay, int x, int y);
    bool script_pending() const { return !script_.empty(); }
    // How much virtual time may pass with an empty script before a sleep throws ScriptEnded. It
    // counts from the last delivered event (or the start), so a program that idles in short
    // sleeps ends as surely as one that waits without a limit.
    void set_idle_limit(std::chrono::milliseconds limit) { idle_limit_ = limit; }
    // Called at the start of every sleep_until, with the virtual time; lets a test observe the
    // program each time it waits. A wait sleeps once more after each event that arrives during it
    // (a key press during the game's tick pause gives two calls in that pause), and a poll loop
    // with nothing to read sleeps every few milliseconds.
    void set_sleep_observer(std::function<void(Instant)> observer) { sleep_observer_ = std::move(observer); }

    // Inspection.
    const Frame& last_frame() const { return last_frame_; }
    std::size_t frames_presented() const { return frames_presented_; }
    bool text_console_restored() const { return restores_ > 0; }
    int text_console_restores() const { return restores_; }
    ToneSource* sound() const { return sound_; }
    // Every notice shown beside the screen, in order.
    const std::vector<std::string>& notices() const { return notices_; }

    // Host.
    void present(const Frame& frame) override;
    HostEvents take_events() override;
    Instant now() override { return now_; }
    void sleep_until(Instant deadline) override;
    double seconds_since_midnight() override;
    void attach_sound(ToneSource& source) override { sound_ = &source; }
    void restore_text_console() override { ++restores_; }
    void show_notice(const std::string& text) override { notices_.push_back(text); }

private:
    enum class Hold { none, down, up };
    struct ScriptedEvent {
        Instant when;
        KeyPress press;
        bool close = false;
        Hold hold = Hold::none;
        std::optional<PointerEvent> pointer;
    };

    Instant now_{};
    double start_seconds_since_midnight_;
    std::deque<ScriptedEvent> script_;
    std::optional<std::vector<std::string>> held_;  // the keys held, once the script holds any
    std::chrono::milliseconds idle_limit_{std::chrono::seconds(60)};
    std::function<void(Instant)> sleep_observer_;
    Frame last_frame_{};
    std::size_t frames_presented_ = 0;
    Instant idle_since_{};  // the last delivery; the idle limit counts from here
    int restores_ = 0;
    std::vector<std::string> notices_;
    ToneSource* sound_ = nullptr;
};

// Writes a frame as a 640 x 480 RGB PNG file in the console's palette; raises std::runtime_error
// when the file cannot be written.
void save_png(const Frame& frame, const std::filesystem::path& path);

}  // namespace console
