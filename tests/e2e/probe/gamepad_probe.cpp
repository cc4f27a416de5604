// A program in the real window for the gamepad test: it plugs in SDL's virtual controller, holds
// the D-pad's Right for a second and writes how many Right presses the window host handed over,
// and after how long, to its report file:
//   presses N elapsed_ms E
// The time runs from the first press, so the count shows the repeat delay and rate the host used.

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "console/hosts/sdl/sdl_host.h"

namespace {

using namespace std::chrono_literals;

int count_rights(const console::HostEvents& events) {
    int rights = 0;
    for (const console::KeyPress& press : events.presses) rights += press.text == std::string("\0M", 2) ? 1 : 0;
    return rights;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gamepad_probe REPORT-FILE\n";
        return 2;
    }
    console::SdlHost host("gamepad_probe");
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* joystick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    if (joystick == nullptr) {
        std::cerr << "gamepad_probe: no virtual controller: " << SDL_GetError() << '\n';
        return 1;
    }
    // Let the host take the controller up before the button goes down.
    const console::Instant settle = host.now() + 300ms;
    while (host.now() < settle) {
        host.sleep_until(settle);
        host.take_events();
    }

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    int presses = 0;
    const console::Instant give_up = host.now() + 5s;
    while (presses == 0 && host.now() < give_up) {
        host.sleep_until(give_up);
        presses += count_rights(host.take_events());
    }
    const console::Instant first = host.now();
    const console::Instant end = first + 1s;
    while (presses > 0 && host.now() < end) {
        host.sleep_until(end);
        presses += count_rights(host.take_events());
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(host.now() - first);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);

    std::ofstream(argv[1]) << "presses " << presses << " elapsed_ms " << elapsed.count() << '\n';
    return 0;
}
