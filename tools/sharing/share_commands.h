#pragma once
// kvcheck's commands for share codes:
//   kvcheck --share N[-M] DIR [--site URL]              checks that level N (to M) of DIR can be
//                                                       won and prints one code of them, and the
//                                                       link that plays it on the site given
//   kvcheck --import CODE DIR [--as N] [--pictures]     stores the levels of a code (or of a link,
//                                                       or "-" for standard input) as new levels
//   kvcheck --share-run FILE DIR [--site URL]           prints the code and the link of a recording
//                                                       of kvaplin made in DIR

#include <optional>
#include <string>
#include <vector>

namespace tools {

// The exit status when `arguments` are one of these commands; nothing when they are not.
std::optional<int> run_share_command(const std::vector<std::string>& arguments);

inline constexpr const char* share_commands_usage =
    "  kvcheck --share N[-M] DIR [--site URL]\n"
    "                                      when level N (each of N to M) of DIR can be won: one code of it\n"
    "                                      (them, played in order), and its link on the site URL where the\n"
    "                                      web edition is served\n"
    "  kvcheck --import CODE DIR [--as N] [--pictures]\n"
    "                                      store the levels of a code (a link, or - to read it) as the next\n"
    "                                      free levels (or from N, never over a level), unless they are\n"
    "                                      stored already; --pictures also writes its pictures, keeping\n"
    "                                      each replaced one as NAME.obr.bak\n"
    "  kvcheck --share-run FILE DIR [--site URL]\n"
    "                                      the code and the link of a recording of kvaplin made in DIR, with\n"
    "                                      the files it played that are not the bundled ones\n";

}  // namespace tools
