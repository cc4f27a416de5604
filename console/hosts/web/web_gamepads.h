#pragma once
// The game controllers the browser knows (its Gamepad API), as a second keyboard, as on the
// desktop: the page has no events for a controller's buttons, so the host looks at them whenever
// the program takes its events or wakes, and turns each change into what the console's gamepad
// keyboard makes of it (the program's button keys; the D-pad and left stick as held arrows that
// repeat). Only controllers in the browser's standard layout count: the places of the others'
// buttons mean nothing certain.

#include <array>
#include <optional>
#include <vector>

#include "console/keys/gamepad_keyboard.h"

namespace console::web {

// What button `index` of the standard layout stands for: a program's button, a D-pad direction,
// or neither (the home button, which the system keeps, and any further ones).
struct StandardButtonMeaning {
    std::optional<GamepadButton> button;
    std::optional<Direction> direction;
};
StandardButtonMeaning standard_button_meaning(int index);

class WebGamepads {
public:
    WebGamepads(GamepadKeys buttons, KeyRepeat repeat) : keys_(buttons, repeat) {}

    // Looks at the controllers now and turns what changed since the last look into presses.
    void look(Instant when);
    // Whether a controller was there at the last look (the host then looks often).
    bool any_connected() const;

    std::vector<KeyPress> take_ready(Instant when) { return keys_.take_ready(when); }
    bool has_ready(Instant when) const { return keys_.has_ready(when); }
    std::optional<Instant> next_deadline() const { return keys_.next_deadline(); }
    std::vector<std::string> held_texts() const { return keys_.held_texts(); }

private:
    static constexpr int buttons_looked_at = 16;
    struct Pad {
        bool connected = false;
        std::array<bool, buttons_looked_at> pressed{};
        std::array<int, 2> stick{};  // left stick x and y, of ±32767
    };

    GamepadKeyboard keys_;
    std::vector<Pad> pads_;  // by the browser's index
};

}  // namespace console::web
