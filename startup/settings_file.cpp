/*
 * Turns remembered settings into command-line arguments, and the options of a run back into
 * settings, both through one table. Reading is all or nothing: the first bad line discards the
 * lines before it. Known settings that the program offers then go through the ordinary argument
 * parser, on top of the options gathered so far, so the option's own checks apply to the file too.
 * The command line is parsed last and wins. Saving merges the run's values into the lines that
 * were read, which keeps names the table lacks.
 */
#include "startup/settings_file.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

#include "console/files/whole_file.h"

namespace startup {
namespace {

namespace fs = std::filesystem;

// A settings file is a few lines; anything much larger is not one.
constexpr std::uintmax_t largest_settings_file = 4096;

using Arguments = std::vector<std::string>;

// One remembered setting: the command-line arguments that each of its values stands for, and its
// value in the options of a run. A program takes it when it has the option named by `option`.
struct Setting {
    std::string_view name;
    std::string_view option;
    // An empty list is a valid answer, distinct from nothing: the value is accepted and needs no
    // argument.
    std::optional<Arguments> (*arguments)(std::string_view value);  // nothing for a value it does not take
    std::string (*value)(const Options& options);  // "": nothing to remember (the build's default)
};

std::optional<Arguments> on_or_off(std::string_view value, std::string_view on, std::string_view off) {
    if (value == "on") return Arguments{std::string(on)};
    if (value == "off") return Arguments{std::string(off)};
    return std::nullopt;
}

std::string on_or_off(bool on) { return on ? "on" : "off"; }

// The two functions of a row must agree: text that `value` produces has to be accepted by
// `arguments`, or the next start would call the saved file damaged. Row order is the order in
// which missing settings are added on saving.
constexpr std::array settings{
    Setting{"keys", "classic-keys",
            [](std::string_view value) -> std::optional<Arguments> {
                if (value == "responsive") return Arguments{"--responsive-keys"};
                if (value == "classic") return Arguments{"--classic-keys"};
                return std::nullopt;
            },
            [](const Options& options) -> std::string { return options.responsive_keys ? "responsive" : "classic"; }},
    Setting{"sound", "sound", [](std::string_view value) { return on_or_off(value, "--sound", "--no-sound"); },
            [](const Options& options) { return on_or_off(options.sound); }},
    Setting{"scale", "scale",
            [](std::string_view value) -> std::optional<Arguments> {
                if (value == "auto") return Arguments{};
                // Text such as `big` gets through take_line this way; options_for_run finds out
                // when it parses the arguments.
                return Arguments{"--scale", std::string(value)};  // the option checks the number
            },
            [](const Options& options) {
                // Zero or less means automatic: a scale of 3 is saved as `3`, a scale of 0 as
                // `auto`.
                return options.window.scale > 0 ? std::to_string(options.window.scale) : std::string("auto");
            }},
    Setting{"full-screen", "fullscreen",
            [](std::string_view value) { return on_or_off(value, "--fullscreen", "--windowed"); },
            [](const Options& options) { return on_or_off(options.window.fullscreen); }},
    Setting{"language", "language",
            [](std::string_view value) -> std::optional<Arguments> { return Arguments{"--language", std::string(value)}; },
            [](const Options& options) { return options.language; }},
};

const Setting* find_setting(std::string_view name) {
    const auto found = std::find_if(settings.begin(), settings.end(), [name](const Setting& s) { return s.name == name; });
    return found != settings.end() ? &*found : nullptr;
}

// The result is a view into `text`. For two spaces, `keys` and one space, first is 2 and last is
// 5, so 4 characters are kept.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool is_name(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Printable ASCII only, spaces included, so a value cannot hold a line break that would split its
// line in the written file.
bool is_value(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// What is wrong with line `number`, nothing when it is a setting (or a comment or blank) and was taken.
std::optional<std::string> take_line(std::string_view line, int number, std::vector<SettingLine>& lines) {
    // Lets a file with CRLF line ends through: trimmed() leaves '\r' in place, and is_value would
    // refuse it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view text = trimmed(line);
    if (text.empty() || text.front() == '#') return std::nullopt;
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::size_t equals = text.find('=');
    const std::string_view name = trimmed(text.substr(0, equals));
    // Without an '=', equals + 1 would wrap around to 0 and the whole line would be taken as the
    // value.
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : trimmed(text.substr(equals + 1));
    if (equals == std::string_view::npos || !is_name(name) || !is_value(value)) {
        return where + "not a setting of the form 'name = value'";
    }
    // Checked before the table is consulted, so a repeated unknown name is refused as well.
    if (std::any_of(lines.begin(), lines.end(), [name](const SettingLine& taken) { return taken.name == name; })) {
        return where + "'" + std::string(name) + "' is set twice";
    }
    if (const Setting* setting = find_setting(name); setting != nullptr && !setting->arguments(value)) {
        return where + "'" + std::string(value) + "' is not a value of '" + std::string(name) + "'";
    }
    lines.push_back({std::string(name), std::string(value)});
    return std::nullopt;
}

SettingsRead damaged(std::string what) { return {{}, std::move(what)}; }

// Builds the whole file anew. The header lines start with '#', which take_line skips; `lines`
// holds settings only, so comments from the earlier file are not carried over.
std::string file_text(const std::vector<SettingLine>& lines) {
    std::string text =
        "# The remembered settings of kvaplin, kvedit and obredit: keys responsive or classic, sound on or off,\n"
        "# scale auto or 1 to 16, full-screen on or off, language cs or en. Options on the command line\n"
        "# override them for one run; --save-settings writes the settings of a run here.\n";
    for (const SettingLine& line : lines) text += line.name + " = " + line.value + "\n";
    return text;
}

// The lines to write: those of the file, each setting the program takes set to its value in the
// run's options (added at the end when the file lacks it).
std::vector<SettingLine> lines_to_save(const Program& program, const Options& options, std::vector<SettingLine> lines) {
    for (const Setting& setting : settings) {
        // An empty value leaves a line of that name as it was read. A setting the program does not
        // offer is left alone too, so programs with different options can share one file.
        if (!offers_option(program, setting.option) || setting.value(options).empty()) continue;
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const SettingLine& line) { return line.name == setting.name; });
        if (found != lines.end()) {
            found->value = setting.value(options);
        } else {
            lines.push_back({std::string(setting.name), setting.value(options)});
        }
    }
    return lines;
}

std::optional<std::string> save_settings(const Program& program, const fs::path& path, const Options& options,
                          const std::vector<SettingLine>& lines) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return path.parent_path().string() + ": " + error.message();
    try {
        console::files::write_whole_file(path, file_text(lines_to_save(program, options, lines)));
    } catch (const console::files::FileError& failed) {
        return "the settings are not saved: " + std::string(failed.what());
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> settings_file_path() {
#ifdef __EMSCRIPTEN__
    return std::nullopt;  // the web pages keep the same choices in the browser
#else
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path folder;
    if (config != nullptr && fs::path(config).is_absolute()) {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folder = fs::path(home) / ".config";
    } else {
        return std::nullopt;
    }
    return folder / "kvaplin" / "settings.conf";
#endif
}

SettingsRead read_settings_file(const fs::path& path) {
    std::optional<std::string> text;
    try {
        text = console::files::read_small_file(path, largest_settings_file);
    } catch (const console::files::FileError& failed) {
        return damaged(failed.reason());
    }
    if (!text) return {};
    SettingsRead read;
    int number = 0;
    for (std::size_t start = 0; start < text->size();) {
        // A last line without a newline ends at the text's size. For `sound = on` and a newline,
        // 11 characters, end is 10 and start becomes 11, so no empty line follows.
        const std::size_t end = std::min(text->find('\n', start), text->size());
        if (std::optional<std::string> wrong = take_line(std::string_view(*text).substr(start, end - start), ++number, read.lines)) {
            return damaged(std::move(*wrong));
        }
        start = end + 1;
    }
    return read;
}

ParsedCommandLine options_for_run(const Program& program, std::span<const std::string_view> arguments,
                                  const std::optional<fs::path>& settings_file, std::string& error) {
    const std::string name(program.name);
    ParsedCommandLine remembered = parse_arguments(program, {});
    SettingsRead read;
    if (settings_file) read = read_settings_file(*settings_file);
    for (const SettingLine& line : read.lines) {
        const Setting* setting = find_setting(line.name);
        if (setting == nullptr || !offers_option(program, setting->option)) continue;
        // The dereference relies on take_line having refused values for which `arguments` gives
        // nothing. `views` points into `taken`, which must therefore outlive the parse.
        const Arguments taken = *setting->arguments(line.value);
        const std::vector<std::string_view> views(taken.begin(), taken.end());
        ParsedCommandLine parsed = parse_arguments(program, views, remembered.options);
        if (parsed.action != Action::run) {
            // The message is built from `line` before the assignment replaces the vector that
            // holds it, and the loop must stop for the same reason. The substr skips as many
            // characters as the program's name plus two; std::min keeps a shorter error from
            // raising out_of_range.
            read = damaged("'" + line.name + " = " + line.value + "': " +
                           parsed.error.substr(std::min(parsed.error.size(), name.size() + 2)));
            // Settings taken before the bad line are dropped too: a file counts whole or not at
            // all.
            remembered = parse_arguments(program, {});
            break;
        }
        remembered = std::move(parsed);
    }
    ParsedCommandLine run = parse_arguments(program, arguments, remembered.options);
    const bool saving = run.action == Action::run && run.options.save_settings;
    // Damage is set only when a file was read, so `settings_file` can be dereferenced here.
    if (read.damage) {
        error += name + ": " + settings_file->string() + ": " + *read.damage +
                 (saving ? "; --save-settings writes it anew\n" : "; its settings are ignored\n");
    }
    // After damage read.lines is empty, so the file is then written with this program's settings
    // alone.
    if (saving) {
        if (!settings_file) {
            error += name + ": the settings are not saved: neither XDG_CONFIG_HOME nor HOME is set\n";
        } else if (const std::optional<std::string> failure = save_settings(program, *settings_file, run.options, read.lines)) {
            error += name + ": " + *failure + "\n";
        }
    }
    return run;
}

}  // namespace startup
