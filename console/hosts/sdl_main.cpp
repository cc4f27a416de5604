/*
 * Builds the host before the console that uses it, so the console is destroyed first, and turns a
 * std::exception from either, or from the run, into status 1.
 */
#include "console/hosts/sdl_main.h"

#include <exception>
#include <iostream>

#include "console/console.h"
#include "console/hosts/sdl_host.h"

namespace console {

int run_in_window(std::string_view program_name, std::function<void(Console&)> program,
                  GamepadKeys gamepad_buttons) {
    try {
        SdlHost host(program_name, gamepad_buttons);
        Console console(host, program_name);
        return console.run([&] { program(console); });
    } catch (const std::exception& error) {
        std::cerr << program_name << ": " << error.what() << '\n';
        return 1;
    }
}

}  // namespace console
