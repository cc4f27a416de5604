#pragma once
// What a run code carries: a recording of kvaplin ("run.rec") and the level and picture files it
// was recorded with that differ from the bundled ones, so that it replays on any machine.

#include <vector>

#include "sharing/share_code.h"

namespace sharing {

inline constexpr std::string_view run_recording_name = "run.rec";

struct SharedRun {
    CodeFile recording;            // named run.rec
    std::vector<CodeFile> files;   // level (.ur) and picture (.obr) files
};

// Both raise CodeError when the recording is not a whole recording of kvaplin, when a file would
// be refused by the game's readers, or when a file is not the one the recording names (its name,
// size and checksum).
ShareCode make_run_code(const SharedRun& run);
SharedRun read_run_code(const ShareCode& code);

}  // namespace sharing
