#pragma once
// The remembered settings of the desktop programs: one small text file, one setting a line as
// "name = value", that every start reads before its command line (which overrides it for that run)
// and that --save-settings writes with the settings of the run. A line of a name this build does
// not know is kept as it stands and otherwise left alone, so that a newer build's settings survive
// an older one. A file that is damaged (a line that is no setting, a bad value, a setting twice,
// too large, not a regular file) is named in one line and ignored as a whole; only --save-settings
// writes over it.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "startup/command_line.h"

namespace startup {

// $XDG_CONFIG_HOME/kvaplin/settings.conf (an absolute XDG_CONFIG_HOME only), else
// ~/.config/kvaplin/settings.conf; nothing without either.
std::optional<std::filesystem::path> settings_file_path();

struct SettingLine {
    std::string name;
    std::string value;
    bool operator==(const SettingLine&) const = default;
};

struct SettingsRead {
    std::vector<SettingLine> lines;  // in the file's order; empty for a missing or damaged file
    std::optional<std::string> damage;  // what is wrong with the file, nothing when nothing is
};

SettingsRead read_settings_file(const std::filesystem::path& path);

// The options of a run from the remembered settings, then the command line over them. With
// --save-settings the settings of the run are written to the file. What standard error is to say
// (a damaged file, a failed write) is added to `error`. Without a path the defaults stand.
ParsedCommandLine options_for_run(const Program& program, std::span<const std::string_view> arguments,
                                  const std::optional<std::filesystem::path>& settings_file, std::string& error);

}  // namespace startup
