/*
 * Translates SDL's game controller events into calls on keys_, which turns them into key input.
 * handle sorts the events, while add and remove keep controllers_, the table of open controllers
 * by instance id. Button and axis events from a controller outside that table are taken but have
 * no effect, so a controller must have been added before its input counts.
 */
#include "console/hosts/sdl/sdl_gamepad.h"

#include <SDL.h>

namespace console::sdl {

// Fills in a button or a direction, not both. For a button without a meaning here both stay empty,
// and handle then does nothing with it.
ControllerButtonMeaning controller_button_meaning(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return {GamepadButton::a, {}};
    case SDL_CONTROLLER_BUTTON_B: return {GamepadButton::b, {}};
    case SDL_CONTROLLER_BUTTON_X: return {GamepadButton::x, {}};
    case SDL_CONTROLLER_BUTTON_Y: return {GamepadButton::y, {}};
    case SDL_CONTROLLER_BUTTON_BACK: return {GamepadButton::back, {}};
    case SDL_CONTROLLER_BUTTON_START: return {GamepadButton::start, {}};
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return {GamepadButton::left_shoulder, {}};
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return {GamepadButton::right_shoulder, {}};
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return {GamepadButton::left_stick, {}};
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return {GamepadButton::right_stick, {}};
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return {{}, Direction::up};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return {{}, Direction::down};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return {{}, Direction::left};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return {{}, Direction::right};
    default: return {};  // the guide button, which the system keeps, and the extra buttons
    }
}

Gamepads::Gamepads(GamepadKeys buttons, KeyRepeat repeat)
    : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0), keys_(buttons, repeat) {}

Gamepads::~Gamepads() {
    // The controllers have to be closed while the subsystem still runs; left to the members' own
    // destruction, they would go after the quit below.
    controllers_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::handle(const SDL_Event& event, Instant when) {
    switch (event.type) {
    // For an added device `which` is a device index, but in the removal, button and axis events it
    // is the instance id; the two must not be mixed.
    case SDL_CONTROLLERDEVICEADDED: add(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: remove(event.cdevice.which, when); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (!controllers_.contains(event.cbutton.which)) return true;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        const auto meaning = controller_button_meaning(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        // A direction is passed on both when it goes down and when it comes up, with the id of its
        // controller; a button counts when pressed, and its release is ignored.
        if (meaning.direction) keys_.dpad_changed(event.cbutton.which, *meaning.direction, down, when);
        if (meaning.button && down) keys_.button_pressed(*meaning.button, when);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (!controllers_.contains(event.caxis.which)) return true;
        // Just the left stick steers; the right stick and the triggers fall through both tests and
        // are taken without effect.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            keys_.stick_moved(event.caxis.which, StickAxis::x, event.caxis.value, when);
        } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            keys_.stick_moved(event.caxis.which, StickAxis::y, event.caxis.value, when);
        }
        return true;
    // Controller events with no use here are still claimed; false tells the caller that the event
    // was not one of these.
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE: return true;
    default: return false;
    }
}

// SDL announces every controller present at the start and every one plugged in later; one that
// is already open (announced twice) is left as it is.
void Gamepads::add(int device_index) {
    std::unique_ptr<SDL_GameController, ControllerCloser> controller(SDL_GameControllerOpen(device_index));
    if (!controller) return;  // gone again already, or not usable
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    // When the id is already in the table, try_emplace does not take the pointer, so the local one
    // gives up this second opening on return. SDL counts openings, so the first one stays valid.
    controllers_.try_emplace(id, std::move(controller));
}

void Gamepads::remove(SDL_JoystickID id, Instant when) {
    // keys_ hears of a removal just for a controller that was in the table, so an unknown id or a
    // repeated removal does nothing.
    if (controllers_.erase(id) > 0) keys_.pad_removed(id, when);
}

}  // namespace console::sdl
