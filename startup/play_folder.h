#pragma once
// The folder a program plays in. The programs read and write their levels and pictures in the
// working directory; --play-dir DIR makes DIR the working directory. An installed program started
// in a folder that holds none of the game's files (no level file, no picture file), say a
// terminal's home folder, plays in the player's data folder instead, seeded with the bundled
// levels and pictures as the launchers seed it, and says so on standard error: otherwise it would
// create empty files there and find no level to play.

#include <filesystem>
#include <optional>
#include <string>

#include "startup/command_line.h"

namespace startup {

// Whether `folder` holds a level file or a picture file (by the name's ending).
bool holds_game_files(const std::filesystem::path& folder);

// $XDG_DATA_HOME/kvaplin (an absolute XDG_DATA_HOME only), else ~/.local/share/kvaplin.
std::optional<std::filesystem::path> player_data_folder();

// The bundled content of an installed program: PREFIX/share/kvaplin/content beside PREFIX/bin
// where the program runs from, when it holds a first level.
std::optional<std::filesystem::path> bundled_content_folder();

// Makes `folder` and copies each level and picture file of `content` into it that is not there or
// is there but empty; a file with something in it and a symlink are left alone. Returns what went
// wrong, nothing when nothing did.
std::optional<std::string> seed_play_folder(const std::filesystem::path& content, const std::filesystem::path& folder);

// Changes into the play folder of this run as above. Relative names of recordings are taken where
// the program was started. Returns the one line that says why the program cannot run (nothing when
// it can); `said` gets the line saying where an installed program plays.
std::optional<std::string> enter_play_folder(Options& options, const std::optional<std::filesystem::path>& content,
                                             std::string& said);

}  // namespace startup
