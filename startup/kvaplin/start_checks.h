#pragma once
// What kvaplin checks of its options before a window opens: --continue becomes the level kept by
// the game before, and a level asked for must be there. The answer is nothing when the game may
// start, else the one line that says why not (the program then ends with status 2).

#include <optional>
#include <string>

#include "startup/command_line.h"

namespace game {

std::optional<std::string> check_start(startup::Options& options);

}  // namespace game
