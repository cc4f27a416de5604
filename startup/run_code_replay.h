#pragma once
// A run code given to --replay in place of a recording: its recording is played in a scratch
// directory that holds exactly the files the run was recorded with (the code's own, and the
// working directory's where they are the recorded ones), so that the player's files are neither
// read into the run nor touched by it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "startup/command_line.h"
#include "startup/scratch_directory.h"

namespace startup {

class RunCodeReplay {
public:
    // Nothing when the file at `path` does not hold a code (a recording is replayed as it is) or
    // cannot be read (the recording's reader says why). Raises sharing::CodeError with the reason
    // when it holds one that is refused, and std::runtime_error when the scratch files cannot be
    // written.
    static std::unique_ptr<RunCodeReplay> open(const Program& program, const std::filesystem::path& path);

    // The recording, in the scratch directory, which is the working directory while this lives.
    const std::filesystem::path& recording() const { return recording_; }

private:
    RunCodeReplay() = default;
    std::optional<ScratchDirectory> scratch_;
    std::filesystem::path recording_;
};

// The code in a text: the text itself, or what follows "#watch=" or "#play=" in a link.
std::string code_in_text(std::string_view text);

// Whether a file's text is a code or a link to one rather than a recording.
bool looks_like_code(std::string_view text);

}  // namespace startup
