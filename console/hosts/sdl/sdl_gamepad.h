#pragma once
// The game controllers that SDL knows, as a second keyboard: controllers plugged in while the
// program runs are taken up and those pulled out let go, and their buttons, D-pads and left sticks
// become key presses through the console's gamepad keyboard.

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "console/keys/gamepad_keyboard.h"

namespace console::sdl {

// What an SDL controller button stands for: a program's button, a D-pad direction, or nothing.
struct ControllerButtonMeaning {
    std::optional<GamepadButton> button;
    std::optional<Direction> direction;
    bool operator==(const ControllerButtonMeaning&) const = default;
};
ControllerButtonMeaning controller_button_meaning(SDL_GameControllerButton button);

class Gamepads {
public:
    // Starts SDL's controller support; without it (no such support in this SDL) there are no
    // controllers and nothing else changes. The controllers already plugged in arrive as events.
    Gamepads(GamepadKeys buttons, KeyRepeat repeat);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes a controller event at `when`; returns false for every other event.
    bool handle(const SDL_Event& event, Instant when);

    std::vector<KeyPress> take_ready(Instant when) { return keys_.take_ready(when); }
    bool has_ready(Instant when) const { return keys_.has_ready(when); }
    std::optional<Instant> next_deadline() const { return keys_.next_deadline(); }
    std::vector<std::string> held_texts() const { return keys_.held_texts(); }
    // Whether a controller is in use: its events come only from looking, not from the window system.
    bool any_connected() const { return !controllers_.empty(); }

private:
    struct ControllerCloser {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    void add(int device_index);
    void remove(SDL_JoystickID id, Instant when);

    bool started_ = false;
    GamepadKeyboard keys_;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> controllers_;
};

}  // namespace console::sdl
