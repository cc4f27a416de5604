#pragma once
// What every program's start-up does once its command line is read: run the program in a window
// and turn its end into an exit status. Each host that shows a window (the desktop, the browser)
// has its own implementation, and the build links the one it is for.

#include <functional>
#include <string_view>

#include "console/keys/gamepad.h"
#include "console/window_settings.h"

namespace console {

class Console;

// Opens the window titled `program_name` as `settings` ask, builds the console over it and runs
// `program`. A game controller's buttons give the keys that `gamepad_buttons` name. Returns the exit status: the console's own (0 after a normal end or a closed window,
// 1 after a fatal error or the break key), or 1 with a one-line message on standard error when no
// window can be opened.
int run_in_window(std::string_view program_name, const WindowSettings& settings, GamepadKeys gamepad_buttons,
                  std::function<void(Console&)> program);

// What main returns when the program ends before its window opens. In a web page, where the
// start-up may already have waited for the browser (main's own return then reaches no caller),
// this ends the runtime with the status.
int end_without_window(int status);

}  // namespace console
