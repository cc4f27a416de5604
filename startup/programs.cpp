/*
 * Describes three command-line programs as constant tables: their options with help text and
 * handlers, their key help and their gamepad buttons. Each handler takes the value as text, writes
 * one field of Options and returns nothing on success or the reason for refusing the value. The
 * handlers look at one value at a time; combinations such as a speed without a replay are refused
 * later, in RunRecording::prepare. The accessor functions at the end tie the tables into one
 * Program per executable. The same tables also read back the arguments stored in a recording, so
 * they matter to files already written as well as to what a player types.
 */
#include "startup/programs.h"

#include <array>

#include "console/keys/keys.h"
#include "formats/level_file.h"

namespace startup {
namespace {

using formats::highest_level;
using formats::lowest_level;
// The refusal text in apply_speed and the range it names spell this bound out as 100, so they have
// to change together.
constexpr double highest_speed = 100;

std::optional<std::string> apply_level(Options& options, std::string_view value) {
    // The result goes straight into the field, so a refused value leaves the level empty and not
    // at an earlier setting. The message names its limits as fixed text, which does not follow
    // lowest_level and highest_level.
    options.level = whole_number(value, lowest_level, highest_level);
    if (!options.level) return "not a whole number from 1 to 99";
    return std::nullopt;
}

// This and apply_sound_off write the same field, so whichever is applied last decides.
std::optional<std::string> apply_sound_on(Options& options, std::string_view) {
    options.sound = true;
    return std::nullopt;
}

std::optional<std::string> apply_sound_off(Options& options, std::string_view) {
    options.sound = false;
    return std::nullopt;
}

std::optional<std::string> apply_record(Options& options, std::string_view value) {
    // RunRecording::prepare asks only whether the field is set, so an empty name let through here
    // would count as a request to record.
    if (value.empty()) return "the file name is empty";
    options.record = std::string(value);
    return std::nullopt;
}

// Stores the text unread: whether it names a recording, a file with a code or is the code itself
// is settled in RunCodeReplay::open.
std::optional<std::string> apply_replay(Options& options, std::string_view value) {
    if (value.empty()) return "the file name is empty";
    options.replay = std::string(value);
    return std::nullopt;
}

// Only keeps the text; the code is opened in RunRecording::prepare, which also refuses it together
// with a replay or a level.
std::optional<std::string> apply_play(Options& options, std::string_view value) {
    if (value.empty()) return "the code is empty";
    options.play = std::string(value);
    return std::nullopt;
}

std::optional<std::string> apply_speed(Options& options, std::string_view value) {
    // 0 is a valid speed and differs from an empty field: without the option a replay runs at 1.0,
    // and prepare tests for presence, so "--speed 0" without a replay is refused like any other
    // speed.
    options.speed = decimal_number(value, 0, highest_speed);
    if (!options.speed) return "not a number from 0 to 100 (digits with at most one point)";
    return std::nullopt;
}

std::optional<std::string> apply_responsive_keys(Options& options, std::string_view) {
    options.responsive_keys = true;
    return std::nullopt;
}

// A recording that names neither key option is replayed as if this one had been given, because
// recorded_options starts from responsive_keys = false.
std::optional<std::string> apply_classic_keys(Options& options, std::string_view) {
    options.responsive_keys = false;
    return std::nullopt;
}

// Unlike the level, sound and key settings, this flag is not written by recorded_arguments.
std::optional<std::string> apply_continue(Options& options, std::string_view) {
    options.continue_play = true;
    return std::nullopt;
}

std::optional<std::string> apply_picture_file(Options& options, std::string_view value) {
    if (value.empty()) return "the name is empty";
    options.file = std::string(value);
    return std::nullopt;
}

// Recordings hold "--level", "--sound", "--no-sound", "--responsive-keys" and "--classic-keys" as
// text and are parsed with this table again. Renaming or removing one of these would make
// recordings that contain it impossible to replay.
constexpr std::array kvaplin_options{
    OptionSpec{"level", "N", "start at level N (1 to 99) instead of level 1", apply_level},
    OptionSpec{"continue", "", "start at the highest level reached in this directory before", apply_continue},
    OptionSpec{"classic-keys", "",
               "one key per tick as it comes, every other key of the tick dropped; held keys step at the keyboard's repeat",
               apply_classic_keys},
    OptionSpec{"responsive-keys", "",
               "the default: held arrows step every tick, a fresh press is never dropped",
               apply_responsive_keys},
    OptionSpec{"sound", "", "sound on for this run", apply_sound_on},
    OptionSpec{"no-sound", "", "sound off for this run", apply_sound_off},
    OptionSpec{"record", "FILE", "write a recording of the whole run to FILE", apply_record},
    OptionSpec{"play", "CODE", "play a shared level or pack (its code, its link, or a file holding one) in a scratch "
               "copy of this folder's files, changing none of them", apply_play},
    OptionSpec{"replay", "FILE", "play the recording FILE (or a run code, its link, or a file holding one) back, with its "
               "level and sound; Esc stops it", apply_replay},
    OptionSpec{"speed", "X", "replay X times as fast as recorded (default 1; 0: as fast as the display allows)",
               apply_speed},
};

// These endings choose which files a recording lists, and which are compared or copied into the
// scratch directory for a replay.
constexpr std::array<std::string_view, 2> kvaplin_data_files{".ur", ".obr"};

constexpr std::array kvaplin_keys{
    KeyHelp{"Left, Right", "step left or right"},
    KeyHelp{"Up", "jump"},
    KeyHelp{"r", "give up the level (costs a life)"},
    KeyHelp{"Tab", "map of the cells seen; any key goes back"},
    KeyHelp{"Esc", "the menu: Up, Down and Enter choose"},
    KeyHelp{"F11, Alt+Enter", "full screen on or off"},
};

constexpr std::array kvedit_options{
    OptionSpec{"level", "N", "open level N (1 to 99) without asking for it", apply_level},
};

constexpr std::array kvedit_keys{
    KeyHelp{"arrows", "move the cursor"},
    KeyHelp{"Enter", "paint the current tile code"},
    KeyHelp{"Delete", "paint code 0 (empty)"},
    KeyHelp{"Tab, Backspace", "next or previous tile code"},
    KeyHelp{"s", "save: asks for the title, then the level number"},
    KeyHelp{"Ctrl+Z, Ctrl+Y", "undo, redo (also Ctrl+Shift+Z)"},
    KeyHelp{"mouse, touch", "a click on a cell moves the cursor there; on the swatch: next (right half) or previous code"},
    KeyHelp{"End", "end the program (without saving)"},
    KeyHelp{"F11, Alt+Enter", "full screen on or off"},
};

constexpr std::array obredit_keys{
    KeyHelp{"arrows", "move the cursor"},
    KeyHelp{"Enter", "paint the current colour"},
    KeyHelp{"Delete", "paint colour 0 (black)"},
    KeyHelp{"Tab, Backspace", "next or previous colour"},
    KeyHelp{"s", "save: the arrows set the size, Enter asks for the name"},
    KeyHelp{"Ctrl+Z, Ctrl+Y", "undo, redo (also Ctrl+Shift+Z)"},
    KeyHelp{"mouse, touch", "a click moves the cursor, a drag paints (the right button paints 0); the swatch: next or previous colour"},
    KeyHelp{"End", "end the program (without saving)"},
    KeyHelp{"F11, Alt+Enter", "full screen on or off"},
};

using console::GamepadButton;
using console::GamepadKey;

// A starts and chooses, B and Start open the menu, Back shows the map, Y gives up the level.
constexpr std::array kvaplin_gamepad{
    GamepadKey{GamepadButton::a, console::key::enter},
    GamepadKey{GamepadButton::b, console::key::escape},
    GamepadKey{GamepadButton::start, console::key::escape},
    GamepadKey{GamepadButton::back, console::key::tab},
    GamepadKey{GamepadButton::y, "r"},
};

// A paints the current code, B paints 0, the shoulders step to the previous and the next code.
constexpr std::array editor_gamepad{
    GamepadKey{GamepadButton::a, console::key::enter},
    GamepadKey{GamepadButton::b, console::key::del},
    GamepadKey{GamepadButton::left_shoulder, console::key::backspace},
    GamepadKey{GamepadButton::right_shoulder, console::key::tab},
};

}  // namespace

// The object is built on the first call and lives until the program ends, so callers may keep the
// reference. Its name is compared with the one in a recording's header: a recording made under
// another name is refused.
const Program& kvaplin_program() {
    static const Program program{
        .name = "kvaplin",
        .data_file_extensions = kvaplin_data_files,
        .summary = "The platform game KVAPLIN: eat every coin of a level, then reach its door.",
        .options = kvaplin_options,
        .keys = kvaplin_keys,
        .gamepad_buttons = kvaplin_gamepad,
    };
    return program;
}

// Fields not named here keep their defaults; this program gives no data file endings and no
// operand.
const Program& kvedit_program() {
    static const Program program{
        .name = "kvedit",
        .summary = "The level editor of KVAPLIN: paints the levels uroven1.ur to uroven99.ur.",
        .options = kvedit_options,
        .keys = kvedit_keys,
        .gamepad_buttons = editor_gamepad,
        .takes_pointer = true,
    };
    return program;
}

// The picture is given as a bare operand, not as an option, so apply_picture_file is attached here
// and there is no option table.
const Program& obredit_program() {
    static const Program program{
        .name = "obredit",
        .summary = "The picture editor of KVAPLIN: paints the .obr pictures of the tiles and figures.",
        .operand_name = "FILE",
        .operand_help = "open the picture FILE without asking for it",
        .apply_operand = apply_picture_file,
        .keys = obredit_keys,
        .gamepad_buttons = editor_gamepad,
        .takes_pointer = true,
    };
    return program;
}

}  // namespace startup
