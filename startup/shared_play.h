#pragma once
// A level code or a pack code given to kvaplin --play: the game plays its levels in a scratch copy
// of the working directory's level and picture files with the code's files written over them, so
// that the player's own files are neither changed nor added to; the levels keep the numbers they
// were shared with, so that a pack plays in its order.

#include <memory>
#include <optional>
#include <string>

#include "sharing/level_pack.h"
#include "startup/command_line.h"
#include "console/files/scratch_directory.h"

namespace startup {

class SharedPlay {
public:
    // `argument` is a code, a link to one, or a file holding either. Raises sharing::CodeError
    // with the reason for a code that is refused or a file that cannot be read, and
    // std::runtime_error when the scratch files cannot be written.
    static std::unique_ptr<SharedPlay> open(const Program& program, const std::string& argument);

    const sharing::SharedLevels& levels() const { return levels_; }
    int first_level() const { return levels_.first_number(); }

    // What is played and how to keep it, in a few lines for the player.
    std::string notice() const;

private:
    SharedPlay() = default;
    sharing::SharedLevels levels_;
    std::string argument_;         // the code, or the file's absolute path
    std::filesystem::path folder_;  // the working directory, absolute
    std::optional<console::files::ScratchDirectory> scratch_;
};

}  // namespace startup
