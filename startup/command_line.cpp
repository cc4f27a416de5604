/*
 * Turns the arguments into options or a one-line refusal, and builds the help, usage and version
 * texts from the same tables. parse_arguments copies the starting options, walks the arguments
 * once from left to right, finds the row of a name with find_option and hands the value to the
 * row's apply function, which writes into the copy or returns what is wrong with it.
 * answer_without_running takes that result and appends to the caller's strings instead of
 * printing, returning an exit status or nothing when the program goes on. No state is kept between
 * calls.
 */
#include "startup/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "console/keys/keys.h"
#include "console/texts/catalogues.h"

namespace startup {
namespace {

// Set by the build for this file alone.
constexpr bool built_sound_default = KVAPLIN_SOUND_DEFAULT;
constexpr std::string_view built_version = KVAPLIN_VERSION;

// The help of --scale spells this limit out as "1 to 16", so a change here has to be made there
// too. At 16 the window is 10240 x 7680.
constexpr int largest_scale = 16;

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Options without a value ignore the second argument, which parse_arguments leaves empty for them.
// This one and --windowed write the same field, so the later of the two on a command line wins.
std::optional<std::string> apply_fullscreen(Options& options, std::string_view) {
    options.window.fullscreen = true;
    return std::nullopt;
}

// Needed besides the default because the starting options may already say full screen.
std::optional<std::string> apply_windowed(Options& options, std::string_view) {
    options.window.fullscreen = false;
    return std::nullopt;
}

std::optional<std::string> apply_save_settings(Options& options, std::string_view) {
    options.save_settings = true;
    return std::nullopt;
}

// An empty name can arrive as --play-dir= or as an empty argument. Whether the folder exists is
// not looked at here, since reading the command line touches no file.
std::optional<std::string> apply_play_dir(Options& options, std::string_view value) {
    if (value.empty()) return "the folder's name is empty";
    options.play_dir = std::string(value);
    return std::nullopt;
}

// The range is checked before anything is stored, so a refused value leaves the scale as it was:
// 0, 17 and "2x" all get the message.
std::optional<std::string> apply_scale(Options& options, std::string_view value) {
    const std::optional<int> scale = whole_number(value, 1, largest_scale);
    if (!scale) return "not a whole number from 1 to " + std::to_string(largest_scale);
    options.window.scale = *scale;
    return std::nullopt;
}

std::optional<std::string> apply_renderer(Options& options, std::string_view value) {
    if (value == "software") {
        options.window.renderer = console::RendererChoice::software;
    } else if (value == "gpu") {
        options.window.renderer = console::RendererChoice::gpu;
    } else {
        return "not software or gpu";
    }
    return std::nullopt;
}

// The code is checked against the built-in catalogues and then stored as typed. The list in the
// message is joined from those catalogues, so a new language appears there by itself, though not
// in the help of --language.
std::optional<std::string> apply_language(Options& options, std::string_view value) {
    if (!console::language_index(value)) {
        std::string codes;
        for (const std::string_view code : console::language_codes()) codes += (codes.empty() ? "" : ", ") + std::string(code);
        return "not one of the languages built in (" + codes + ")";
    }
    options.language = std::string(value);
    return std::nullopt;
}

// The switch has no default case, so a compiler can warn when a button is added without a name
// here. The empty string after it covers values outside the enumeration.
std::string_view button_name(console::GamepadButton button) {
    switch (button) {
    case console::GamepadButton::a: return "A";
    case console::GamepadButton::b: return "B";
    case console::GamepadButton::x: return "X";
    case console::GamepadButton::y: return "Y";
    case console::GamepadButton::back: return "Back (Select)";
    case console::GamepadButton::start: return "Start";
    case console::GamepadButton::left_shoulder: return "left shoulder";
    case console::GamepadButton::right_shoulder: return "right shoulder";
    case console::GamepadButton::left_stick: return "left stick pressed";
    case console::GamepadButton::right_stick: return "right stick pressed";
    }
    return "";
}

// The key a button gives, as the key table names keys.
std::string key_name(std::string_view text) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 5> names{{
        {console::key::enter, "Enter"},
        {console::key::escape, "Esc"},
        {console::key::tab, "Tab"},
        {console::key::backspace, "Backspace"},
        {console::key::del, "Delete"},
    }};
    // A key without an entry, such as a letter, is shown as its own text.
    const auto named = std::find_if(names.begin(), names.end(), [text](const auto& name) { return name.first == text; });
    return std::string(named != names.end() ? named->second : text);
}

constexpr std::string_view help_option = "help";
constexpr std::string_view version_option = "version";

// The options of every program after its own; --help and --version are read before the table.
constexpr std::array window_options{
    OptionSpec{"fullscreen", "", "start in full screen (F11 or Alt+Enter switches back)", apply_fullscreen},
    OptionSpec{"windowed", "", "start in a window (where the settings say full screen)", apply_windowed},
    OptionSpec{"scale", "N", "make the window N times 640 x 480 (1 to 16); by default the largest that fits",
               apply_scale},
    OptionSpec{"renderer", "KIND", "draw with the software renderer or the gpu; by default the gpu where a driver exists",
               apply_renderer},
    OptionSpec{"language", "LANG", "show the program's texts in LANG: cs Czech (the default) or en English", apply_language},
    OptionSpec{"play-dir", "DIR", "play in the folder DIR (by default the working directory; an installed program "
               "started where there are no level or picture files plays in ~/.local/share/kvaplin)", apply_play_dir},
    OptionSpec{"save-settings", "", "remember the keys, sound, scale, full screen and language of this run for the next starts",
               apply_save_settings},
};
// These rows serve the help text alone. Their apply is null, which is why find_option leaves this
// table out and parse_arguments deals with both names before any lookup.
constexpr std::array help_options{
    OptionSpec{help_option, "", "show this help and end", nullptr},
    OptionSpec{version_option, "", "show the version and end", nullptr},
};

// The program's own table is searched first, so an option there takes precedence over a common one
// of the same name. The pointer refers into the table itself, not into the temporary list of
// spans, so it stays valid as long as the program's table does.
const OptionSpec* find_option(const Program& program, std::string_view name) {
    for (const auto& table : {program.options, std::span<const OptionSpec>(window_options)}) {
        const auto found = std::find_if(table.begin(), table.end(), [&](const OptionSpec& spec) { return spec.name == name; });
        if (found != table.end()) return &*found;
    }
    return nullptr;
}

// Starts from a fresh result, so the options applied before the mistake are not handed out with
// the refusal.
ParsedCommandLine refused(const Program& program, std::string message) {
    ParsedCommandLine parsed;
    parsed.action = Action::refuse;
    parsed.error = std::string(program.name) + ": " + message;
    return parsed;
}

}  // namespace

std::optional<int> whole_number(std::string_view text, int lowest, int highest) {
    // from_chars would take a leading minus sign, so the digits are checked first. Signs, blanks
    // and an empty text end here, while leading zeros pass: "007" gives 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A text of digits too large for an int, such as "99999999999", comes back as an error from
    // from_chars and is refused like one outside the range.
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

bool offers_option(const Program& program, std::string_view name) { return find_option(program, name) != nullptr; }

ParsedCommandLine parse_arguments(const Program& program, std::span<const std::string_view> arguments) {
    // Options itself starts with sound off, so the build's choice has to be put in before parsing.
    // A caller of the overload with `start` brings its own sound setting instead.
    Options defaults;
    defaults.sound = sound_on_by_default();
    return parse_arguments(program, arguments, defaults);
}

ParsedCommandLine parse_arguments(const Program& program, std::span<const std::string_view> arguments,
                                  const Options& start) {
    ParsedCommandLine parsed;
    parsed.options = start;
    bool options_ended = false;
    bool operand_taken = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        // Only the first "--" ends the options; a second one is an operand like any other text.
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        // A lone "-" and an empty argument count as operands, being shorter than two characters.
        // An operand that begins with a dash, such as "-5", has to come after "--".
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            if (program.apply_operand == nullptr || operand_taken) {
                return refused(program, "unexpected argument " + quoted(argument));
            }
            if (const std::optional<std::string> wrong = program.apply_operand(parsed.options, argument)) {
                return refused(program, "bad " + std::string(program.operand_name) + " " + quoted(argument) + ": " + *wrong);
            }
            operand_taken = true;
            continue;
        }
        // There are no short options, so "-h" is refused here.
        if (!argument.starts_with("--")) return refused(program, "unknown option " + quoted(argument));

        const std::string_view body = argument.substr(2);
        // The first "=" splits name and value, so a value may contain more of them: --play-dir=a=b
        // gives "a=b". Without one, find returns npos and substr takes the whole body as the name.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        // An attached empty value (--scale=) is kept apart from no value at all (--scale): the
        // first reaches the apply function as "", the second takes the next argument.
        const std::optional<std::string_view> attached =
            equals == std::string_view::npos ? std::nullopt : std::optional(body.substr(equals + 1));
        const std::string shown = quoted("--" + std::string(name));

        if (name == help_option || name == version_option) {
            if (attached) return refused(program, "option " + shown + " takes no value");
            // Returning at once leaves the rest unread, so "--help --nonsense" shows the help,
            // while "--nonsense --help" is refused.
            parsed.action = name == help_option ? Action::show_help : Action::show_version;
            return parsed;
        }
        const OptionSpec* spec = find_option(program, name);
        if (spec == nullptr) return refused(program, "unknown option " + shown);
        std::string_view value;
        if (spec->value_name.empty()) {
            if (attached) return refused(program, "option " + shown + " takes no value");
        } else if (attached) {
            value = *attached;
        } else if (index + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, so "--scale --windowed" tries
            // "--windowed" as the scale and is refused. Advancing the index keeps the loop from
            // reading the value again as an argument.
            value = arguments[++index];
        } else {
            return refused(program, "option " + shown + " needs a value (" + std::string(spec->value_name) + ")");
        }
        // The apply function writes straight into the result, so when an option is repeated the
        // last value stands.
        if (const std::optional<std::string> wrong = spec->apply(parsed.options, value)) {
            return refused(program, "bad value " + quoted(value) + " for option " + shown + ": " + *wrong);
        }
    }
    return parsed;
}

std::optional<double> decimal_number(std::string_view text, double lowest, double highest) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // Everything after the first point is the fraction, so a second point fails the digit check
    // below.
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits_only = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // One side may be empty but not both: "5." and ".25" pass, "." does not. The limit of nine
    // digits a side bounds the whole part at 999999999.
    if (whole.size() + fraction.size() == 0 || whole.size() > 9 || fraction.size() > 9 || !digits_only(whole) ||
        !digits_only(fraction)) {
        return std::nullopt;
    }
    double value = 0;
    for (const char digit : whole) value = value * 10 + (digit - '0');
    double scale = 1;
    // The scale shrinks tenfold before each digit is added: for "0.25" it adds 2 * 0.1 and then 5
    // * 0.01.
    for (const char digit : fraction) value += (digit - '0') * (scale /= 10);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

bool sound_on_by_default() { return built_sound_default; }

std::string_view build_version() { return built_version; }

std::string usage_line(const Program& program) {
    std::string line = "Usage: " + std::string(program.name) + " [OPTION]...";
    if (!program.operand_name.empty()) line += " [" + std::string(program.operand_name) + "]";
    return line + "\n";
}

std::string help_text(const Program& program) {
    // Two columns, the second starting where the widest first column ends.
    struct Row {
        std::string left;
        std::string right;
    };
    std::vector<Row> option_rows;
    if (!program.operand_name.empty()) {
        option_rows.push_back({std::string(program.operand_name), std::string(program.operand_help)});
    }
    // The same order as in find_option, with the help rows last, so a row added to a table appears
    // in the help without further work.
    for (const auto& table : {program.options, std::span<const OptionSpec>(window_options),
                              std::span<const OptionSpec>(help_options)}) {
        for (const OptionSpec& spec : table) {
            std::string left = "--" + std::string(spec.name);
            if (!spec.value_name.empty()) left += " " + std::string(spec.value_name);
            option_rows.push_back({left, std::string(spec.help)});
        }
    }
    std::vector<Row> key_rows;
    for (const KeyHelp& key : program.keys) key_rows.push_back({std::string(key.keys), std::string(key.meaning)});
    std::vector<Row> gamepad_rows;
    // The directions are not in the button table, so their row is added by hand, and only for a
    // program that lists buttons.
    if (!program.gamepad_buttons.empty()) gamepad_rows.push_back({"D-pad, left stick", "the arrow keys"});
    for (const console::GamepadKey& entry : program.gamepad_buttons) {
        gamepad_rows.push_back({std::string(button_name(entry.button)), key_name(entry.text)});
    }

    // Each block is aligned on its own widest entry, plus two blanks. If that is 15 characters, as
    // in "--save-settings", then "--scale N" with 9 gets 15 - 9 + 2 = 8 blanks. The width is the
    // maximum over the same rows, so the subtraction cannot wrap below zero.
    const auto table = [](const std::vector<Row>& rows) {
        std::size_t width = 0;
        for (const Row& row : rows) width = std::max(width, row.left.size());
        std::string text;
        for (const Row& row : rows) {
            text += "  " + row.left + std::string(width - row.left.size() + 2, ' ') + row.right + "\n";
        }
        return text;
    };
    std::string text = usage_line(program) + std::string(program.summary) + "\n\nOptions:\n" + table(option_rows);
    if (!key_rows.empty()) text += "\nKeys:\n" + table(key_rows);
    if (!gamepad_rows.empty()) text += "\nGame controller (the keys its buttons give):\n" + table(gamepad_rows);
    return text;
}

std::optional<int> answer_without_running(const Program& program, const ParsedCommandLine& parsed,
                                          std::string& out, std::string& error) {
    // Only a refusal writes to `error`; help and version go to `out` with status 0, so they can be
    // piped on.
    switch (parsed.action) {
        case Action::run: return std::nullopt;
        case Action::show_help: out += help_text(program); return 0;
        case Action::show_version: out += version_text(program); return 0;
        case Action::refuse:
            error += parsed.error + "\n" + usage_line(program) + "Try '" + std::string(program.name) +
                     " --help' for more information.\n";
            return 2;
    }
    return 2;
}

std::string version_text(const Program& program) { return std::string(program.name) + " " + std::string(built_version) + "\n"; }

}  // namespace startup
