#pragma once
// A save never loses the file it replaces: before an editor writes `bytes` from the start of the
// file `name`, the file's older bytes are kept beside it as NAME.bak (NAME.bak2, ... when that is
// taken) if it held any and the save changes them. The file itself is then written by the editor
// as before, so the bytes of a longer file after the written ones stay.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace editor_common {

// Keeps the older file as described; gives the backup's name, or nothing when none was needed (no
// file, an empty one, one that already starts with `bytes`, or something that is not a regular
// file, whose open the save's own write then reports). A backup that cannot be written ends the
// program with the console's "Disk full" or "Path/File access error", before the file is touched.
std::optional<std::filesystem::path> keep_older_file(const std::string& name, std::string_view bytes);

// The confirmation shown beside the screen after a save.
std::string saved_notice(const std::string& name, const std::optional<std::filesystem::path>& backup);

}  // namespace editor_common
