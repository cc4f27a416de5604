#pragma once
// The console in a web page, through Emscripten: the frame drawn into the page's canvas, keys from
// the canvas's keyboard events and the browser's game controllers, the page's clocks, and the tones through Web Audio. The program's
// loops run unchanged: a sleep gives the browser back its thread (Asyncify) until the deadline or
// the next key. While the page is hidden the program's time stands still: its clock leaves that
// time out, and its sleeps go on only when the page shows again.

#include <memory>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/keys/gamepad.h"

namespace console {

class WebHost : public Host {
public:
    // Takes the keyboard events of the canvas with the id "screen", and with `pointer` its pointer
    // events. With `resume_held_key_repeat` a key still held repeats again when a key pressed
    // after it is let go. A game controller's buttons give the keys that `gamepad_buttons` name.
    explicit WebHost(bool resume_held_key_repeat = false, bool pointer = false, GamepadKeys gamepad_buttons = {});
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void present(const Frame& frame) override;
    HostEvents take_events() override;
    Instant now() override;
    void sleep_until(Instant deadline) override;
    double seconds_since_midnight() override;
    // The page's notice line (Module.onNotice).
    void show_notice(const std::string& text) override;
    void show_text(const std::string& text) override;
    void attach_sound(ToneSource& source) override;
    void restore_text_console() override;
    void mark_step() override;  // the page's Module.onStep, when it has one

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace console
