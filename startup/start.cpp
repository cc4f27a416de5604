/*
 * Carries a program from its arguments to its exit status. Options are settled first; then come
 * the answers that need no window, the play folder, the caller's check and last the run itself,
 * and a stage that refuses ends the start with its status. run_with_options puts the program's
 * body in a window, with a recording prepared before it opens and finished after it closes.
 */
#include "startup/start.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/files/plain_file.h"
#include "console/hosts/window_launch.h"
#include "startup/play_folder.h"
#include "startup/recordings.h"
#include "startup/settings_file.h"

namespace startup {
namespace {

// The window's settings, with sound asked for when the program has a sound switch that is on.
console::WindowSettings window_settings(const Program& program, const Options& options) {
    console::WindowSettings window = options.window;
    window.sound = options.sound && offers_option(program, "sound");
    // With responsive keys a key still held repeats again when a newer one is let go.
    window.resume_held_key_repeat = options.responsive_keys && offers_option(program, "classic-keys");
    window.pointer = program.takes_pointer;
    return window;
}

}  // namespace

int start(const Program& program, int argc, const char* const* argv, const ProgramBody& body,
          const OptionsCheck& check) {
    // The program's name is skipped; an argc of 0 gives an empty list instead of a range that runs
    // backwards.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string out;
    std::string error;
    ParsedCommandLine parsed = options_for_run(program, arguments, settings_file_path(), error);
    if (const std::optional<int> status = answer_without_running(program, parsed, out, error)) {
        console::write_text(stdout, out);
        console::write_text(stderr, error);
        return *status;
    }
    // The run goes ahead from here, so what `error` holds is a warning, such as a damaged settings
    // file.
    console::write_text(stderr, error);
    std::string said;
    if (const std::optional<std::string> refused = enter_play_folder(parsed.options, bundled_content_folder(), said)) {
        console::write_text(stderr, {program.name, ": ", *refused, "\n"});
        return console::end_without_window(2);
    }
    if (!said.empty()) console::write_text(stderr, {program.name, ": ", said, "\n"});
    if (check) {
        if (const std::optional<std::string> refused = check(parsed.options)) {
            console::write_text(stderr, {program.name, ": ", *refused, "\n"});
            return console::end_without_window(2);
        }
    }
    return run_with_options(program, parsed.options, body);
}

int run_with_options(const Program& program, Options options, const ProgramBody& body) {
    std::string error;
    auto prepared = RunRecording::prepare(program, options, error);
    console::write_text(stderr, error);
    // An int in the variant ends the run before a window opens; otherwise `prepared` owns the
    // recording and outlives the window that uses it.
    if (const int* status = std::get_if<int>(&prepared)) return *status;
    RunRecording& recording = *std::get<std::unique_ptr<RunRecording>>(prepared);
    const int status = console::run_in_window(program.name, window_settings(program, options), program.gamepad_buttons, [&](console::Console& console) {
        if (!options.language.empty()) console.set_language(options.language);
        recording.attach(console);
        body(console, options);
    });
    std::string unfinished;
    // The recording has the last word on the exit status: it is given the window's and returns the
    // one to use.
    const int end_status = recording.finish(status, unfinished);
    console::write_text(stderr, unfinished);
    return end_status;
}

}  // namespace startup
