#pragma once
// What a game controller's buttons give in both editors, besides the arrows of its D-pad and
// stick: A paints the current code (Enter), B paints code 0 (Delete), and the left and right
// shoulder buttons step to the previous and the next code (Backspace, Tab).

#include <array>

#include "console/gamepad.h"
#include "console/keys.h"

namespace editor_common {

inline constexpr std::array gamepad_buttons{
    console::GamepadKey{console::GamepadButton::a, console::key::enter},
    console::GamepadKey{console::GamepadButton::b, console::key::del},
    console::GamepadKey{console::GamepadButton::left_shoulder, console::key::backspace},
    console::GamepadKey{console::GamepadButton::right_shoulder, console::key::tab},
};

}  // namespace editor_common
