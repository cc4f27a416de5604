#pragma once
// A game controller as a second keyboard. Its D-pad and left stick always give the arrow keys,
// held directions repeating like a held key; each program names in a small table what key text
// each of its other buttons gives. The table is plain data, so that programs name buttons without
// knowing the host that reads the controllers.

#include <span>
#include <string_view>

namespace console {

// The buttons of a controller laid out as the common console pads are: A below, B right, X left
// and Y above on the right-hand diamond.
enum class GamepadButton { a, b, x, y, back, start, left_shoulder, right_shoulder, left_stick, right_stick };

struct GamepadKey {
    GamepadButton button;
    std::string_view text;  // the key text a press of the button gives
};

// A program's buttons; a button that is not in it gives nothing.
using GamepadKeys = std::span<const GamepadKey>;

}  // namespace console
