#pragma once
// A run code given to --replay in place of a recording: its recording is played in a scratch
// directory that holds exactly the files the run was recorded with (the code's own, and the
// working directory's where they are the recorded ones), so that the player's files are neither
// read into the run nor touched by it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/recording/recording_file.h"
#include "startup/command_line.h"
#include "console/files/scratch_directory.h"

namespace startup {

class RunCodeReplay {
public:
    // `argument` is a file or, when no file has that name, the code or link itself. Nothing when
    // it is a file that does not hold a code (a recording is replayed as it is) or that cannot be
    // read (the recording's reader says why). Raises sharing::CodeError with the reason for a
    // code that is refused, and std::runtime_error when the scratch files cannot be written.
    static std::unique_ptr<RunCodeReplay> open(const Program& program, const std::string& argument);

    // The recording, in the scratch directory, which is the working directory while this lives.
    const std::filesystem::path& recording() const { return recording_; }

    // The data files the recording is compared with: the code's own, and the others as the
    // working directory had them (a file left out of the scratch directory because it differs
    // there is named as differing, not as missing).
    const std::vector<console::DataFile>& compared_files() const { return compared_; }

private:
    RunCodeReplay() = default;
    std::optional<console::files::ScratchDirectory> scratch_;
    std::filesystem::path recording_;
    std::vector<console::DataFile> compared_;
};

// The text of a code argument: the file of that name when there is one (at most `limit` + 1 of
// its bytes), else the argument itself. Nothing when the file cannot be read.
std::optional<std::string> code_argument_text(const std::string& argument, std::size_t limit);

// The code in a text: the text itself, or what follows "#watch=" or "#play=" in a link (up to an
// "&" that adds more to the link).
std::string code_in_text(std::string_view text);

// Whether a file's text is a code or a link to one rather than a recording.
bool looks_like_code(std::string_view text);

}  // namespace startup
