#include "startup/start.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/files/plain_file.h"
#include "console/hosts/window_launch.h"
#include "startup/recordings.h"

namespace startup {
namespace {

// The window's settings, with sound asked for when the program has a sound switch that is on.
console::WindowSettings window_settings(const Program& program, const Options& options) {
    console::WindowSettings window = options.window;
    // std::any_of over the range: the web toolchain's library has no std::ranges::any_of.
    const auto offers_sound = std::any_of(program.options.begin(), program.options.end(),
                                          [](const OptionSpec& spec) { return spec.name == "sound"; });
    window.sound = options.sound && offers_sound;
    window.pointer = program.takes_pointer;
    return window;
}

}  // namespace

int start(const Program& program, int argc, const char* const* argv, const ProgramBody& body,
          const OptionsCheck& check) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParsedCommandLine parsed = parse_arguments(program, arguments);
    std::string out;
    std::string error;
    if (const std::optional<int> status = answer_without_running(program, parsed, out, error)) {
        console::write_text(stdout, out);
        console::write_text(stderr, error);
        return *status;
    }
    if (check) {
        if (const std::string refused = check(parsed.options); !refused.empty()) {
            console::write_text(stderr, {program.name, ": ", refused, "\n"});
            return console::end_without_window(2);
        }
    }
    return run_with_options(program, parsed.options, body);
}

int run_with_options(const Program& program, Options options, const ProgramBody& body) {
    std::string error;
    auto prepared = RunRecording::prepare(program, options, error);
    console::write_text(stderr, error);
    if (const int* status = std::get_if<int>(&prepared)) return *status;
    RunRecording& recording = *std::get<std::unique_ptr<RunRecording>>(prepared);
    const int status = console::run_in_window(program.name, window_settings(program, options), program.gamepad_buttons, [&](console::Console& console) {
        if (!options.language.empty()) console.set_language(options.language);
        recording.attach(console);
        body(console, options);
    });
    std::string unfinished;
    const int end_status = recording.finish(status, unfinished);
    console::write_text(stderr, unfinished);
    return end_status;
}

}  // namespace startup
