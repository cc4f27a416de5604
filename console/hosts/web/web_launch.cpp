// The programs' start in a web page: the console over the page's canvas. The page hears of the
// program's end from the runtime's exit, with the exit status.
#include <emscripten.h>
#include <sys/stat.h>

#include <exception>
#include <string>

#include "console/console.h"
#include "console/files/plain_file.h"
#include "console/hosts/web/web_host.h"
#include "console/hosts/window_launch.h"

namespace {

// The browser's file system starts with a mask that takes every permission from the files a
// program creates (0777), so a saved file or a recording could not be read back to be kept or
// shared: the usual mask, set before any of the program's code runs.
[[maybe_unused]] const mode_t browser_mask = ::umask(022);

}  // namespace

namespace console {

// The page places and scales the canvas itself, so of the window settings only the keys' repeat
// and the pointer count here.
int run_in_window(std::string_view program_name, const WindowSettings& settings, GamepadKeys gamepad_buttons,
                  std::function<void(Console&)> program) {
    int status = 1;
    try {
        WebHost host(settings.resume_held_key_repeat, settings.pointer, gamepad_buttons);
        Console console(host, program_name);
        status = console.run([&] { program(console); });
    } catch (const std::exception& error) {
        write_text(stderr, std::string(program_name) + ": " + error.what() + "\n");
    }
    // Once the program has slept, main's return reaches no caller (the browser resumed it), so
    // the runtime is ended here with the status.
    emscripten_force_exit(status);
    return status;
}

int end_without_window(int status) {
    emscripten_force_exit(status);
    return status;
}

}  // namespace console
