#pragma once
// What a level code carries: one level file, under the name it had where it was shared
// ("uroven13.ur"), and the pictures of the game's sprite set that differ from the bundled ones.
// Every file is checked as the game's readers would take it before a code is made or accepted.

#include <optional>
#include <string_view>
#include <vector>

#include "sharing/share_code.h"

namespace sharing {

struct SharedLevel {
    int number = 0;  // the level's number where it was shared: 1 to 99
    CodeFile level;
    std::vector<CodeFile> pictures;
};

// The largest level or picture file a code carries: far above what the editors write.
inline constexpr std::size_t largest_carried_file = 8 * 1024;

// The number N of a name "urovenN.ur" (digits without a leading zero, 1 to 99).
std::optional<int> level_number_of_name(std::string_view name);

// Raise CodeError naming the file when the game would not play it as a level (empty, holding
// no level, a size beyond its level map) or when it is larger than any level file.
void check_level_file(const CodeFile& file);
// Raises CodeError when the game could not load the picture (a size beyond its picture buffer)
// or when it is larger than any picture file.
void check_picture_file(const CodeFile& file);

// Both raise CodeError for files that do not pass the checks above.
ShareCode make_level_code(const SharedLevel& level);
// The code must be a level code of one level file and pictures alone (".obr" names).
SharedLevel read_level_code(const ShareCode& code);

}  // namespace sharing
