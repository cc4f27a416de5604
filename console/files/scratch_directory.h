#pragma once
// A fresh temporary directory that is the working directory while the object lives: the tools that
// run the real programs give them one, so that the files they read and write stay apart, and so
// does each test. It is removed with all it holds when the object goes, and on a signal (see below).

#include <filesystem>
#include <string>
#include <string_view>

namespace console::files {

// From now on SIGINT, SIGTERM and SIGHUP remove every scratch directory alive before they end the
// process, where nothing else handles them (a window host that turns them into a close does,
// and then the directories go as their owners do). The command-line tools call it first.
void remove_scratch_directories_on_signals();

class ScratchDirectory {
public:
    // The directory is made in the system's temporary folder under a name that starts with `prefix`.
    explicit ScratchDirectory(const std::string& prefix);
    // Goes back to the directory it was made in and removes it with everything in it, also when
    // the owner's rights to it were taken away.
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // A new file `name` in the directory with these bytes; raises std::runtime_error when it
    // cannot be written (or is there already).
    void add_file(const std::string& name, std::string_view bytes) const;
    // A copy of the file at `from` under its own name; raises std::runtime_error as above.
    void copy_in(const std::filesystem::path& from) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace console::files
