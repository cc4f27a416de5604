#pragma once
// Whether the game and both editors can read a level or picture file whole, checked by the readers
// they use: for a file that one of them would not read whole (a header beyond the reader's room,
// fewer bytes than it reads, a level file longer than a level), one line in plain words that says
// why. Pages that take files from outside (uploads) ask this before they keep a file.

#include <optional>
#include <string>
#include <string_view>

namespace formats {

enum class FileKind { level, picture, other };

// Level files end in ".ur", picture files in ".obr".
FileKind file_kind(std::string_view name);

// What is wrong with the level or picture file `name` in the working directory, or nothing when
// the game and the editors read it whole. Files of other kinds are not checked here.
std::optional<std::string> file_fault(std::string_view name);

}  // namespace formats
