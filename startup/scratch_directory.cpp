/*
 * Makes a uniquely named directory and works inside it, then goes back and deletes it on
 * destruction.
 */
#include "startup/scratch_directory.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace startup {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& prefix) : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
    fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Errors are dropped because a destructor must not throw; leaving comes before the directory
    // is removed.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

}  // namespace startup
