#pragma once
// kvcheck's commands for share codes:
//   kvcheck --share N DIR [--site URL]                  checks that level N of DIR can be won and
//                                                       prints its code and the link that plays it
//   kvcheck --import CODE DIR [--as N] [--pictures]     stores the level of a code (or of a link,
//                                                       or "-" for standard input) as a new level
//   kvcheck --share-run FILE DIR [--site URL]           prints the code and the link of a recording
//                                                       of kvaplin made in DIR

#include <optional>
#include <string>
#include <vector>

namespace tools {

// The exit status when `arguments` are one of these commands; nothing when they are not.
std::optional<int> run_share_command(const std::vector<std::string>& arguments);

inline constexpr const char* share_commands_usage =
    "  kvcheck --share N DIR [--site URL]  when level N of DIR can be won: its code and its link\n"
    "                                      (URL: where the web edition is; http://localhost:8000/ unless given)\n"
    "  kvcheck --import CODE DIR [--as N] [--pictures]\n"
    "                                      store the level of a code (a link, or - to read it) as the next\n"
    "                                      free level (or N, never over a level); --pictures also writes its\n"
    "                                      pictures, keeping each replaced one as NAME.obr.bak\n"
    "  kvcheck --share-run FILE DIR [--site URL]\n"
    "                                      the code and the link of a recording of kvaplin made in DIR, with\n"
    "                                      the files it played that are not the bundled ones\n";

}  // namespace tools
