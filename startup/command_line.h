#pragma once
// The command line of the three programs, GNU style: long options (--name, --name VALUE,
// --name=VALUE), "--" ending the options, operands after them or in between. Each program is
// described by one table of its own options; the window options, --help and --version are common
// to all. Reading the command line draws nothing and touches no file.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/keys/gamepad.h"
#include "console/window_settings.h"

namespace startup {

// Everything a command line can ask for. A program reads what its table offers; the rest keeps
// its default. Any other front end (a web page's query) may fill it in as well.
struct Options {
    console::WindowSettings window;
    std::optional<int> level;         // kvaplin: the first level played; kvedit: the level opened
    bool sound = false;               // kvaplin: the sound switch; parse_arguments starts at the build's default
    std::optional<std::string> file;  // obredit: the picture opened
    std::optional<std::string> record;  // kvaplin: the recording written of this run
    std::optional<std::string> replay;  // kvaplin: the recording played back
    std::optional<std::string> play;    // kvaplin: a level or pack code (or a link, or a file holding one) played
    std::optional<double> speed;        // kvaplin: the replay's pace, 1 the recorded one, 0 without waits
    bool responsive_keys = true;        // kvaplin: held arrows act every tick, the key flush keeps fresh presses
    bool save_settings = false;         // the settings of this run become the remembered ones
    std::optional<std::string> play_dir;  // the folder played in, instead of the working directory
    bool continue_play = false;         // kvaplin: start at the highest level reached before
    std::string language;               // the catalogue of the texts shown ("cs", "en"); "": the default
};

// Stores a value in the options. Returns what is wrong with the value, nothing when it is taken.
using ApplyValue = std::optional<std::string> (*)(Options& options, std::string_view value);

// One option: --name alone when value_name is empty, else --name VALUE or --name=VALUE.
struct OptionSpec {
    std::string_view name;        // without the leading "--"
    std::string_view value_name;  // as the help shows it ("N", "KIND"); "" for an option without one
    std::string_view help;
    ApplyValue apply;  // for an option without a value it is called with ""
};

// One row of the key table that --help shows.
struct KeyHelp {
    std::string_view keys;
    std::string_view meaning;
};

struct Program {
    std::string_view name{};
    // The names of the files in the working directory that the program reads end in one of these;
    // a recording keeps their checksums.
    std::span<const std::string_view> data_file_extensions{};
    std::string_view summary{};             // one line under the usage line
    std::span<const OptionSpec> options{};  // the program's own options, before the common ones
    std::string_view operand_name{};        // "" when the program takes no operand
    std::string_view operand_help{};
    ApplyValue apply_operand = nullptr;     // at most one operand is taken
    std::span<const KeyHelp> keys{};
    console::GamepadKeys gamepad_buttons{};  // what a game controller's buttons give besides the arrows
    bool takes_pointer = false;              // the mouse and touches edit, besides the keys
};

enum class Action { run, show_help, show_version, refuse };

struct ParsedCommandLine {
    Action action = Action::run;
    Options options;
    std::string error;  // for refuse: the one line that says what is wrong
};

// Reads the arguments after the program's name. The first of --help and --version wins over
// everything after it; the first thing wrong refuses the command line.
ParsedCommandLine parse_arguments(const Program& program, std::span<const std::string_view> arguments);
// The same over `start` instead of the defaults (the remembered settings, say).
ParsedCommandLine parse_arguments(const Program& program, std::span<const std::string_view> arguments,
                                  const Options& start);

// Whether the program's table or the common options hold --`name`.
bool offers_option(const Program& program, std::string_view name);

// A whole number written in decimal digits alone, within [lowest, highest]; nothing otherwise.
std::optional<int> whole_number(std::string_view text, int lowest, int highest);

// A number of decimal digits with at most one point ("2", "0.5", ".25"), within [lowest, highest];
// nothing otherwise.
std::optional<double> decimal_number(std::string_view text, double lowest, double highest);

// The build's default for the sound switch: off, unless built with KVAPLIN_SOUND.
bool sound_on_by_default();

std::string usage_line(const Program& program);  // "Usage: kvaplin [OPTION]...\n"
std::string help_text(const Program& program);    // usage, summary, every option, the keys
std::string version_text(const Program& program);
std::string_view build_version();  // "1.0"  // "kvaplin 1.0\n"

// Status 0 for --help and --version (their text added to `out`), 2 for a refused command line
// (its line and the usage added to `error`), nothing when the program is to run.
std::optional<int> answer_without_running(const Program& program, const ParsedCommandLine& parsed,
                                          std::string& out, std::string& error);

}  // namespace startup
