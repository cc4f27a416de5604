#pragma once
// Turns what the controllers do into key presses, as a keyboard would send them: a button press
// gives its key text from the program's table, and a direction held on a D-pad or a left stick
// gives its arrow key at once and then again and again, after the keyboard's repeat delay and at
// its repeat rate. As on a keyboard, only the newest held direction repeats. The times come in
// with the events, so the host's clock (or a test's) drives the repeat.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/keys/gamepad.h"
#include "console/host.h"
#include "console/keys/press_source.h"

namespace console {

struct KeyRepeat {
    Instant delay = std::chrono::milliseconds(500);       // from a press to its first repeat
    Instant interval = std::chrono::nanoseconds(1'000'000'000 / 30);  // between repeats
};

enum class Direction { up, down, left, right };
enum class StickAxis { x, y };  // x grows to the right, y downwards

class GamepadKeyboard : public PressSource {
public:
    // How far a stick must be pushed (of 32767) to hold its direction, and how far back it must
    // come to let go of it: the gap keeps a stick resting near the mark from chattering.
    static constexpr int stick_press = 16'384;
    static constexpr int stick_release = 10'000;

    GamepadKeyboard(GamepadKeys buttons, KeyRepeat repeat) : buttons_(buttons), repeat_(repeat) {}

    // `pad` tells the controllers apart: each holds its own directions.
    void button_pressed(GamepadButton button, Instant when);
    void dpad_changed(int pad, Direction direction, bool held, Instant when);
    void stick_moved(int pad, StickAxis axis, int value, Instant when);
    // Lets go of everything the controller held.
    void pad_removed(int pad, Instant when);

    // When the held direction repeats next, if one is held.
    std::optional<Instant> next_deadline() const override;
    // The arrow key texts of the directions held, the newest last.
    std::vector<std::string> held_texts() const;

private:
    enum class Source { dpad, stick };
    struct Hold {
        int pad;
        Source source;
        Direction direction;
        bool operator==(const Hold&) const = default;
    };

    void set_held(const Hold& hold, bool held, Instant when);
    bool is_held(Direction direction) const;
    bool is_held(const Hold& hold) const;
    void make_due(Instant when) override;  // the repeats of the held direction

    GamepadKeys buttons_;
    KeyRepeat repeat_;
    std::vector<Hold> holds_;
    std::vector<Direction> held_in_order_;  // each held direction once, the newest last
    Instant next_repeat_{};
};

}  // namespace console
