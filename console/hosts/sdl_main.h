#pragma once
// What every program's main does: run the program in a window and turn its end into an exit status.

#include <functional>
#include <string_view>

#include "console/gamepad.h"

namespace console {

class Console;

// Opens the window titled `program_name`, builds the console over it and runs `program`. Returns
// the exit status: the console's own (0 after a normal end or a closed window, 1 after a fatal
// error or the break key), or 1 with a one-line message on standard error when no window can be
// opened. Game controllers give the keys that `gamepad_buttons` name besides the arrow keys.
int run_in_window(std::string_view program_name, std::function<void(Console&)> program,
                  GamepadKeys gamepad_buttons = {});

}  // namespace console
