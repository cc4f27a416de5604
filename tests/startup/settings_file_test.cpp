// The remembered settings: --save-settings writes those of a run, every later start takes them,
// the command line overrides them for one run, each program keeps the settings it has no option
// for, and a damaged file is named in one line, ignored and left as it is.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup/programs.h"
#include "startup/settings_file.h"
#include "tests/support/scratch_directory.h"

namespace startup {
namespace {

namespace fs = std::filesystem;

// `error` holds what was said about the settings file, while `parsed.error` holds why a command
// line was refused. A start can have the first and still run.
struct Started {
    ParsedCommandLine parsed;
    std::string error;
};

// The path is passed in, so these tests do not touch the player's own settings. The check inside
// demands that the program may start, which also covers the damaged files and the failed save
// further down.
Started run(const Program& program, const std::vector<std::string>& arguments, const fs::path& file) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    Started result;
    result.parsed = options_for_run(program, views, file, result.error);
    EXPECT_EQ(result.parsed.action, Action::run) << result.parsed.error;
    return result;
}

std::string text_of(const fs::path& file) {
    const test_support::Bytes bytes = test_support::file_bytes(file);
    return {bytes.begin(), bytes.end()};
}

void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    test_support::write_file(file, test_support::Bytes(text.begin(), text.end()));
}

TEST(SettingsFile, ARunsSettingsAreSavedTakenAtTheNextStartAndOverriddenForOneRun) {
    const test_support::ScratchDirectory scratch;
    // Neither parent folder exists yet, so the first save has to create them.
    const fs::path file = scratch.path() / "config/kvaplin/settings.conf";

    // Before anything is saved the defaults stand: responsive keys, a window of the largest scale.
    const Started first = run(kvaplin_program(), {}, file);
    EXPECT_TRUE(first.parsed.options.responsive_keys);
    EXPECT_EQ(first.parsed.options.window.scale, 0);
    EXPECT_EQ(first.error, "");
    // A start without --save-settings must not leave a file behind.
    EXPECT_FALSE(fs::exists(file));

    const Started saving = run(kvaplin_program(), {"--save-settings", "--classic-keys", "--sound", "--scale", "3", "--fullscreen", "--language", "en"}, file);
    EXPECT_EQ(saving.error, "");
    const std::string saved = text_of(file);
    // The newlines on both sides make each text match a whole line, so "scale = 3" cannot be found
    // inside "scale = 30".
    for (const char* line : {"\nkeys = classic\n", "\nsound = on\n", "\nscale = 3\n", "\nfull-screen = on\n", "\nlanguage = en\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    }

    // With no arguments, these values can only come from the file or the defaults; classic keys
    // and scale 3 are not defaults.
    const Started later = run(kvaplin_program(), {}, file);
    EXPECT_EQ(later.error, "");
    EXPECT_FALSE(later.parsed.options.responsive_keys);
    EXPECT_TRUE(later.parsed.options.sound);
    EXPECT_EQ(later.parsed.options.window.scale, 3);
    EXPECT_TRUE(later.parsed.options.window.fullscreen);
    EXPECT_EQ(later.parsed.options.language, "en");

    const Started overridden = run(kvaplin_program(), {"--responsive-keys", "--no-sound", "--windowed", "--scale", "1"}, file);
    EXPECT_TRUE(overridden.parsed.options.responsive_keys);
    EXPECT_FALSE(overridden.parsed.options.sound);
    EXPECT_FALSE(overridden.parsed.options.window.fullscreen);
    EXPECT_EQ(overridden.parsed.options.window.scale, 1);
    // Options typed without --save-settings apply to that run alone, and the file stays the same
    // byte for byte.
    EXPECT_EQ(text_of(file), saved);

    // The level editor has no keys or sound to set: it keeps the game's, and its scale is the game's too.
    const Started editor = run(kvedit_program(), {"--save-settings", "--scale", "2"}, file);
    EXPECT_EQ(editor.error, "");
    // A third program sees the full-screen setting too, so the editor's save changed the scale
    // without dropping what the game had stored.
    EXPECT_TRUE(run(obredit_program(), {}, file).parsed.options.window.fullscreen);
    const Started game = run(kvaplin_program(), {}, file);
    EXPECT_FALSE(game.parsed.options.responsive_keys);
    EXPECT_TRUE(game.parsed.options.sound);
    EXPECT_EQ(game.parsed.options.window.scale, 2);
}

TEST(SettingsFile, ASettingOfANewerBuildIsKeptThroughASave) {
    const test_support::ScratchDirectory scratch;
    const fs::path file = scratch.path() / "settings.conf";
    write_text(file, "# mine\nsound = on\nnewer-setting = some value\n");
    const Started saving = run(kvaplin_program(), {"--save-settings", "--classic-keys"}, file);
    EXPECT_EQ(saving.error, "");
    // The saving run takes the old file first and then its own options, so sound, which was not
    // typed, is both in force and saved again.
    EXPECT_TRUE(saving.parsed.options.sound);
    const std::string saved = text_of(file);
    for (const char* line : {"\nsound = on\n", "\nnewer-setting = some value\n", "\nkeys = classic\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    }
}

TEST(SettingsFile, ADamagedFileIsNamedInOneLineIgnoredAndLeftAsItIs) {
    const test_support::ScratchDirectory scratch;
    const fs::path file = scratch.path() / "settings.conf";
    struct Damage {
        std::string text;
        std::string what;  // the reason, after the file's name
    };
    const std::vector<Damage> damages{
        {"keys = classic\nsound = loud\n", "line 2: 'loud' is not a value of 'sound'"},
        {"keys classic\n", "line 1: not a setting of the form 'name = value'"},
        {"sound = on\n\n# two\nsound = off\n", "line 4: 'sound' is set twice"},
        {"keys = classic\nscale = 99\n", "'scale = 99': bad value '99' for option '--scale'"},
        {"language = xx\n", "'language = xx': bad value 'xx' for option '--language'"},
        {"keys = \x01\n", "line 1: not a setting of the form 'name = value'"},
        {"keys = classic\n" + std::string(5000, '#') + "\n", "longer than 4096 bytes"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        write_text(file, damage.text);
        const Started damaged = run(kvaplin_program(), {}, file);
        // Several of the damaged texts begin with a good `keys = classic`. The default must still
        // hold, because a damaged file is dropped whole and not taken up to the bad line.
        EXPECT_TRUE(damaged.parsed.options.responsive_keys);
        EXPECT_EQ(damaged.parsed.options.window.scale, 0);
        const std::string start = "kvaplin: " + file.string() + ": " + damage.what;
        EXPECT_EQ(damaged.error.substr(0, start.size()), start);
        // Start and end are checked apart because some messages have more text between them; the
        // count of newlines below then proves that it is a single line.
        EXPECT_TRUE(damaged.error.ends_with("; its settings are ignored\n")) << damaged.error;
        EXPECT_EQ(std::count(damaged.error.begin(), damaged.error.end(), '\n'), 1) << damaged.error;
        EXPECT_EQ(text_of(file), damage.text);
    }

    // Asked to save, the program says so and writes the file anew.
    const Started saving = run(kvaplin_program(), {"--save-settings", "--classic-keys"}, file);
    // The file still holds the last damaged text from the loop, the one that is too long.
    EXPECT_TRUE(saving.error.ends_with("; --save-settings writes it anew\n")) << saving.error;
    // A fresh start reads the rewritten file without complaint, and the next one finds the saved
    // keys in it.
    EXPECT_EQ(run(kvaplin_program(), {}, file).error, "");
    EXPECT_FALSE(run(kvaplin_program(), {}, file).parsed.options.responsive_keys);

    // A folder in the file's place is no settings file, and cannot be saved over.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(run(kvaplin_program(), {}, file).error, "kvaplin: " + file.string() + ": not a regular file; its settings are ignored\n");
    // The save fails, but the program still starts: run() checks the action, and only the message
    // tells of the failure.
    const Started blocked = run(kvaplin_program(), {"--save-settings"}, file);
    EXPECT_NE(blocked.error.find("the settings are not saved"), std::string::npos) << blocked.error;
    EXPECT_TRUE(fs::is_directory(file));
}

TEST(SettingsFile, LivesInTheConfigurationFolder) {
    const char* home_before = std::getenv("HOME");
    const char* config_before = std::getenv("XDG_CONFIG_HOME");
    // The texts are copied because setenv and unsetenv may invalidate what getenv returned. From
    // here on the two pointers serve only to tell a variable that was unset from one that was
    // empty.
    const std::string home = home_before ? home_before : "";
    const std::string config = config_before ? config_before : "";
    struct Case {
        const char* home;
        const char* config;  // nullptr: not set
        std::optional<fs::path> path;
    };
    // An absolute XDG_CONFIG_HOME wins over HOME. One that is unset or relative is passed over for
    // .config under HOME, and with an empty HOME as well there is no path at all.
    for (const Case& test : std::vector<Case>{
             {"/home/player", "/etc/player-config", fs::path("/etc/player-config/kvaplin/settings.conf")},
             {"/home/player", nullptr, fs::path("/home/player/.config/kvaplin/settings.conf")},
             {"/home/player", "relative/config", fs::path("/home/player/.config/kvaplin/settings.conf")},
             {"", nullptr, std::nullopt},
         }) {
        ::setenv("HOME", test.home, 1);
        if (test.config != nullptr) ::setenv("XDG_CONFIG_HOME", test.config, 1); else ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(settings_file_path(), test.path) << test.home << " " << (test.config ? test.config : "(unset)");
    }
    // The environment belongs to the whole process, so later tests would see the last case without
    // this. Keep ASSERT out of the loop above: it would return before the variables are put back.
    if (home_before) ::setenv("HOME", home.c_str(), 1); else ::unsetenv("HOME");
    if (config_before) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace startup
