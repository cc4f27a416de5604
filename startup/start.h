#pragma once
// A program's main in one call: read the command line, answer --help, --version or a bad command
// line at once, or else run the program in a window with the options read.

#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "startup/command_line.h"

namespace startup {

using ProgramBody = std::function<void(console::Console& console, const Options& options)>;

// Looks at the options read before any window opens and may change them; returns nothing when
// the program may run, else the one line that says why not.
using OptionsCheck = std::function<std::optional<std::string>(Options& options)>;

// What main returns. A refusal of `check` is written to standard error after the program's name,
// with status 2.
int start(const Program& program, int argc, const char* const* argv, const ProgramBody& body,
          const OptionsCheck& check = {});

// Runs the program in a window with options already read: with the recording or replay they ask
// for, which are checked first (a refused one gives status 2 with its reason on standard error).
int run_with_options(const Program& program, Options options, const ProgramBody& body);

}  // namespace startup
