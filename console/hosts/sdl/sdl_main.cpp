/*
 * Runs a program in an SDL window, turning any standard exception from the host, the console or
 * the program into a message on standard error and status 1.
 */
#include <exception>
#include <iostream>

#include "console/console.h"
#include "console/hosts/sdl/sdl_host.h"
#include "console/hosts/window_launch.h"

namespace console {

int run_in_window(std::string_view program_name, const WindowSettings& settings, GamepadKeys gamepad_buttons,
                  std::function<void(Console&)> program) {
    try {
        // Declared before the console that refers to it, so it is destroyed after it.
        SdlHost host(program_name, settings, gamepad_buttons);
        Console console(host, program_name);
        return console.run([&] { program(console); });
    } catch (const std::exception& error) {
        std::cerr << program_name << ": " << error.what() << '\n';
        return 1;
    }
}

int end_without_window(int status) { return status; }

}  // namespace console
