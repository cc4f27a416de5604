#pragma once
// Levels shared by code: kvcheck --share proves that a level, or each of a range of levels, of a
// play directory can be won and makes one code of them; kvcheck --import stores the levels of a
// code in a play directory as new levels, unless they are stored there already.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

#include "sharing/level_pack.h"

namespace tools {

struct LevelShare {
    bool passed = false;
    std::vector<std::string> report;  // the checker's line for each level: how it is won, or why not
    std::vector<int> not_won;         // the levels without a win
    std::string code;                 // when every level passed
};

// Checks levels `first` to `last` of `directory` (search and replay); when each is won, makes
// one code of them (a level code for one level, a pack code for more) with every picture of the
// directory that differs from the bundled one.
LevelShare share_levels(int first, int last, const std::filesystem::path& directory);

// The levels of a level or pack code, checked as an import checks them (see below) before
// anything is written: damaged, not a level or pack code, a level the game would not play or
// (with `check_win`) that cannot be won, or a picture outside the game's sprite set raise
// sharing::CodeError with the reason, which names the level.
sharing::SharedLevels accept_levels_code(std::string_view code, bool check_win = true);

// An import that was accepted but could not be written: the message names the file and the
// system's reason ("DIR/uroven13.ur: no space left on device"). Nothing of the import stays.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LevelImport {
    std::string code;
    std::filesystem::path directory;
    std::optional<int> number;  // the number of the first level; the first free one when not given
    bool pictures = false;      // also write the pictures the code carries
};

// Stores the levels of a code at consecutive numbers and returns one line per file written,
// one naming the pictures left out without `pictures`, and one when a game that starts at level 1
// does not reach the levels stored. Levels already stored byte for byte at consecutive numbers of
// the right kinds are named and not written again (the pictures still are, with `pictures`); a
// pack whose first levels are stored so, with free numbers after them, adds only the rest there.
// Each level goes to a number whose file is missing or empty (a folder, symlink or FIFO there is
// never replaced) and that is a bonus level exactly when the shared level was (its win depends on
// that); without a number asked for, the first such run of numbers that no bundled level has; a
// picture replaced is kept beside it as NAME.obr.bak (or .bak2, .bak3 ... for the first free
// name). Raises sharing::CodeError with the reason, before anything is written, when the code is
// refused (see accept_levels_code, and a picture the game stops on) or there is no such run of
// free numbers. Every file goes to a temporary first and all are put in place together; a failure
// on the way raises ImportError and leaves the folder as it was.
std::vector<std::string> import_levels(const LevelImport& request);

}  // namespace tools
