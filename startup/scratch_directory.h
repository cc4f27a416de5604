#pragma once
// A fresh temporary directory that is the working directory while the object lives: the tools that
// run the real programs give them one, so that the files they read and write stay apart.

#include <filesystem>
#include <string>

namespace startup {

class ScratchDirectory {
public:
    // The directory is made in the system's temporary folder under a name that starts with `prefix`.
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace startup
