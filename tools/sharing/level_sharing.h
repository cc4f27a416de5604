#pragma once
// Levels shared by code: kvcheck --share proves that a level of a play directory can be won and
// makes its code; kvcheck --import stores the level of a code in a play directory as a new level.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

#include "sharing/level_code.h"

namespace tools {

struct LevelShare {
    bool passed = false;
    std::string report;  // the checker's line: how the level is won, or why it cannot be
    std::string code;    // when it passed
};

// Checks level `number` of `directory` (search and replay); when it is won, makes its code with
// the level file and every picture of the directory that differs from the bundled one.
LevelShare share_level(int number, const std::filesystem::path& directory);

// The level of a code, checked as an import checks it (see below) before anything is written:
// damaged, not a level code, a level the game would not play or (with `check_win`) that cannot
// be won, or a picture outside the game's sprite set raise sharing::CodeError with the reason.
sharing::SharedLevel accept_level_code(std::string_view code, bool check_win = true);

// An import that was accepted but could not be written: the message names the file and the
// system's reason ("DIR/uroven13.ur: no space left on device"). Nothing of the import stays.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LevelImport {
    std::string code;
    std::filesystem::path directory;
    std::optional<int> number;  // the level number to store it as; the next free one when not given
    bool pictures = false;      // also write the pictures the code carries
};

// Stores the level of a code and returns one line per file written (and one naming the pictures
// left out without `pictures`). The level goes to a number whose file is missing or empty (a
// folder, symlink or FIFO there is never replaced) and that is a bonus level exactly when the
// shared level was (its win depends on that); without a number asked for, the first such that
// no bundled level has; a picture replaced is kept beside it as NAME.obr.bak (or .bak2, .bak3 ...
// for the first free name). Raises sharing::CodeError with the reason, before anything is
// written, when the code is refused: damaged, not a level code, a level the game would not play
// or that cannot be won with its pictures in place, a picture outside the game's sprite set or
// one the game stops on, or no such free number. Every file goes to a temporary first and all
// are put in place together; a failure on the way raises ImportError and leaves the folder as
// it was.
std::vector<std::string> import_level(const LevelImport& request);

}  // namespace tools
