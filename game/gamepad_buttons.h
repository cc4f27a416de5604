#pragma once
// What a game controller's buttons give in the game, besides the arrows of its D-pad and stick:
// A starts and chooses (Enter), B and Start open the menu or leave a screen (Esc), Back shows the
// map (Tab), and Y gives up the level for a life ("r").

#include <array>

#include "console/gamepad.h"
#include "console/keys.h"

namespace game {

inline constexpr std::array gamepad_buttons{
    console::GamepadKey{console::GamepadButton::a, console::key::enter},
    console::GamepadKey{console::GamepadButton::b, console::key::escape},
    console::GamepadKey{console::GamepadButton::start, console::key::escape},
    console::GamepadKey{console::GamepadButton::back, console::key::tab},
    console::GamepadKey{console::GamepadButton::y, "r"},
};

}  // namespace game
