#pragma once
// kvcheck's commands for recordings:
//   kvcheck --solution N DIR            writes the found win of level N of DIR as a recording
//   kvcheck --show N DIR [--speed X]    plays that win in a window
//   kvcheck --replay FILE DIR           replays a recording of kvaplin on DIR's files without a
//                                       window and prints where the game stood at its end

#include <optional>
#include <string>
#include <vector>

namespace tools {

// The exit status when `arguments` are one of these commands; nothing when they are not.
std::optional<int> run_recording_command(const std::vector<std::string>& arguments);

inline constexpr const char* recording_commands_usage =
    "  kvcheck --solution N DIR > FILE     the win of level N of DIR as a recording for kvaplin --replay\n"
    "  kvcheck --show N DIR [--speed X]    play that win in a window\n"
    "  kvcheck --replay FILE DIR           replay a recording (or a run code, its link, or a file holding one)\n"
    "                                      on DIR's files; print the level, points and lives\n";

}  // namespace tools
