/*
 * Makes a temporary directory, works inside it and deletes it afterwards. The constructor enters
 * the new directory in a process-wide table of fixed size, the destructor takes it out again, and
 * the signal handler walks the same table when the process is ended early. Files come in through
 * add_file, which copy_in also uses once it has read its source.
 */
#include "console/files/scratch_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "console/files/folder_removal.h"
#include "console/files/whole_file.h"
#include "console/text/printable.h"

namespace console::files {

namespace fs = std::filesystem;

namespace {

// The scratch directories alive in this process, for a signal handler to remove: a handler may
// use no allocation or lock, so the names sit in fixed rooms. The one piece of process-wide state
// here, since a signal reaches the process, not an object.
struct LiveDirectories {
    static constexpr std::size_t rooms = 16;
    std::array<std::array<char, 4096>, rooms> paths{};
    volatile std::sig_atomic_t used[rooms]{};
    // The process that made each: a child forked meanwhile leaves its parent's directories alone.
    pid_t maker[rooms]{};
};

LiveDirectories& live_directories() {
    static LiveDirectories directories;
    return directories;
}

void keep_track(const std::string& path) {
    LiveDirectories& live = live_directories();
    // The path needs room for its closing zero, so at most 4095 characters fit. A longer path, or
    // a seventeenth live directory, is not tracked and is left to its destructor alone.
    if (path.size() >= live.paths[0].size()) return;
    for (std::size_t room = 0; room < LiveDirectories::rooms; ++room) {
        if (live.used[room]) continue;
        std::copy(path.begin(), path.end(), live.paths[room].begin());
        live.paths[room][path.size()] = '\0';
        live.maker[room] = ::getpid();
        // The handler looks only at rooms marked as used, so the mark comes after the path and its
        // maker.
        live.used[room] = 1;
        return;
    }
}

void stop_tracking(const std::string& path) {
    LiveDirectories& live = live_directories();
    for (std::size_t room = 0; room < LiveDirectories::rooms; ++room) {
        if (live.used[room] && path == live.paths[room].data()) live.used[room] = 0;
    }
}

#if !defined(__EMSCRIPTEN__)
// The signal stays blocked while its handler runs, so the one raised at the end is delivered on
// return. With the default action back in place, the process then ends by that signal, as its
// parent would expect.
void remove_and_end(int signal_number) {
    LiveDirectories& live = live_directories();
    for (std::size_t room = 0; room < LiveDirectories::rooms; ++room) {
        if (live.used[room] && live.maker[room] == ::getpid()) console::files::remove_folder_at_once(live.paths[room].data());
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}
#endif

}  // namespace

void remove_scratch_directories_on_signals() {
#if !defined(__EMSCRIPTEN__)
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // A signal that is ignored, as under nohup, or already has a handler keeps it.
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = remove_and_end;
        sigemptyset(&cleanup.sa_mask);
        ::sigaction(signal_number, &cleanup, nullptr);
    }
#endif
}

ScratchDirectory::ScratchDirectory(const std::string& prefix) : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X's in `pattern`, so the path is taken from it
    // only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
    keep_track(pattern);
    fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    // Errors are dropped, since a destructor must not throw. The owner's rights come back before
    // remove_all, which has to list and empty the folder, and tracking ends last, so that a signal
    // during the removal still finds the directory.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
    stop_tracking(path_.string());
}

void ScratchDirectory::add_file(const std::string& name, std::string_view bytes) const {
    const fs::path path = path_ / name;
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling symlink also counts as being there.
    if (fs::exists(fs::symlink_status(path, error))) {
        throw std::runtime_error("cannot write " + console::printable(path.string()) + ": it is there already");
    }
    try {
        console::files::write_whole_file(path, bytes, console::files::Keeping::in_place);
    } catch (const console::files::FileError& failure) {
        throw std::runtime_error(std::string("cannot write ") + failure.what());
    }
}

void ScratchDirectory::copy_in(const fs::path& from) const {
    std::optional<std::string> bytes;
    try {
        bytes = console::files::read_small_file(from, console::files::whole_file_limit, console::files::Keeping::in_place);
    } catch (const console::files::FileError& failure) {
        throw std::runtime_error(std::string("cannot read ") + failure.what());
    }
    if (!bytes) throw std::runtime_error("cannot read " + console::printable(from.string()) + ": it is missing");
    add_file(from.filename().string(), *bytes);
}

}  // namespace console::files
