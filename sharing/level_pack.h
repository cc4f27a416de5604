#pragma once
// Levels shared in one code: a level code carries one level file, a pack code several of
// consecutive numbers ("uroven13.ur" to "uroven17.ur"), which are played in that order. Either
// carries the pictures of the game's sprite set that differ from the bundled ones, once.

#include <vector>

#include "sharing/level_code.h"
#include "sharing/share_code.h"

namespace sharing {

struct SharedLevels {
    std::vector<CodeFile> levels;    // level files of consecutive numbers, the lowest first
    std::vector<CodeFile> pictures;  // ".obr" files
    int first_number() const;        // the numbers the levels had where they were shared
    int last_number() const;
};

// A level code for one level, a pack code for more. Raises CodeError when there is no level, the
// numbers are not consecutive or a file does not pass the checks of level_code.h.
ShareCode make_levels_code(const SharedLevels& shared);

// The levels of a level code or of a pack code, in the order of their numbers; raises CodeError
// for a run code and for any file that does not pass the checks of level_code.h.
SharedLevels read_levels_code(const ShareCode& code);

}  // namespace sharing
