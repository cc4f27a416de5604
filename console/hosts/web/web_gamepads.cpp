/*
 * Samples the browser's controllers and passes what differs from the last look to the gamepad
 * keyboard, which makes the key presses. The last buttons and stick values are kept by browser
 * index and updated before a change is passed on, so a button held over several looks is told
 * once.
 */
#include "console/hosts/web/web_gamepads.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace console::web {

StandardButtonMeaning standard_button_meaning(int index) {
    switch (index) {
    case 0: return {GamepadButton::a, {}};
    case 1: return {GamepadButton::b, {}};
    case 2: return {GamepadButton::x, {}};
    case 3: return {GamepadButton::y, {}};
    case 4: return {GamepadButton::left_shoulder, {}};
    case 5: return {GamepadButton::right_shoulder, {}};
    case 8: return {GamepadButton::back, {}};
    case 9: return {GamepadButton::start, {}};
    case 10: return {GamepadButton::left_stick, {}};
    case 11: return {GamepadButton::right_stick, {}};
    case 12: return {{}, Direction::up};
    case 13: return {{}, Direction::down};
    case 14: return {{}, Direction::left};
    case 15: return {{}, Direction::right};
    default: return {};  // 6 and 7 are the triggers, which no program names; 16 is the home button
    }
}

void WebGamepads::look(Instant when) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = std::max(0, emscripten_get_num_gamepads());
    if (pads_.size() < static_cast<std::size_t>(count)) pads_.resize(count);
    // Goes over the remembered pads, not just the current count, so that one beyond a count that
    // has shrunk is still told as removed.
    for (int index = 0; index < static_cast<int>(pads_.size()); ++index) {
        Pad& pad = pads_[index];
        EmscriptenGamepadEvent state{};
        const bool there = index < count && emscripten_get_gamepad_status(index, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
                           state.connected && std::string_view(state.mapping) == "standard";
        // The reset clears `connected`, so a removal is told once; a pad that comes back starts
        // with nothing pressed, and a button already down then counts as a new press.
        if (!there) {
            if (pad.connected) keys_.pad_removed(index, when);
            pad = Pad{};
            continue;
        }
        pad.connected = true;
        for (int button = 0; button < buttons_looked_at && button < state.numButtons; ++button) {
            const bool pressed = state.digitalButton[button] != 0;
            if (pressed == pad.pressed[button]) continue;
            pad.pressed[button] = pressed;
            const StandardButtonMeaning meaning = standard_button_meaning(button);
            // A direction is told on press and release because it is held; a program's button only
            // on press.
            if (meaning.direction) keys_.dpad_changed(index, *meaning.direction, pressed, when);
            if (meaning.button && pressed) keys_.button_pressed(*meaning.button, when);
        }
        for (int axis = 0; axis < 2 && axis < state.numAxes; ++axis) {
            // Clamping first keeps the value within ±32767; 0.5 gives 16383.5, which rounds to
            // 16384.
            const int value = static_cast<int>(std::lround(std::clamp(state.axis[axis], -1.0, 1.0) * 32767));
            if (value == pad.stick[axis]) continue;
            pad.stick[axis] = value;
            keys_.stick_moved(index, axis == 0 ? StickAxis::x : StickAxis::y, value, when);
        }
    }
}

bool WebGamepads::any_connected() const {
    return std::any_of(pads_.begin(), pads_.end(), [](const Pad& pad) { return pad.connected; });
}

}  // namespace console::web
