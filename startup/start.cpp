#include "startup/start.h"

#include <iostream>
#include <vector>

#include "console/hosts/window_launch.h"

namespace startup {

int start(const Program& program, int argc, const char* const* argv, const ProgramBody& body) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedCommandLine parsed = parse_arguments(program, arguments);
    if (const std::optional<int> status = answer_without_running(program, parsed, std::cout, std::cerr)) {
        return *status;
    }
    return console::run_in_window(program.name, parsed.options.window, program.gamepad_buttons,
                                  [&](console::Console& console) { body(console, parsed.options); });
}

}  // namespace startup
