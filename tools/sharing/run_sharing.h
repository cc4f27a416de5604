#pragma once
// Runs shared by code: a recording of kvaplin with the level and picture files it was recorded
// with that differ from the bundled ones, so that the run replays anywhere.

#include <filesystem>
#include <string>

namespace tools {

// The run code of `recording`, made in `directory`: each file that the recording names and whose
// size or checksum differs from the bundled file's is taken from `directory`, where it must still
// be the one that was recorded. Raises sharing::CodeError when the recording is refused or a file
// is missing or changed since.
std::string share_run(const std::filesystem::path& recording, const std::filesystem::path& directory);

}  // namespace tools
