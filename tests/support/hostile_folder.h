#pragma once
// A table of hostile play folders for the tests of every writer: what was planted where the file
// or its temporary goes (a symlink to a file outside, a dangling one, a FIFO, a folder), a
// read-only folder or file, a full disk. Each case runs in a child process under a time limit
// (a writer that waits on a FIFO is reported, not waited for), in a fresh folder "play" beside a
// folder "outside"; the check compares both folders before and after.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/permissions_enforced.h"
#include "tests/support/small_file_system.h"

namespace test_support {

// Runs `check` in a child process; gives what it returned, or why it did not return in
// `seconds` (it is then killed) or ended abnormally.
inline std::string in_child_with_time_limit(const std::function<std::string()>& check, int seconds) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return "cannot make a pipe";
    const pid_t child = ::fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string result;
        try {
            result = check();
        } catch (const std::exception& error) {
            result = std::string("exception: ") + error.what();
        }
        [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string result;
    std::array<char, 512> buffer{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{pipe_ends[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) == 0) {
            timed_out = true;
            break;
        }
        const ssize_t got = ::read(pipe_ends[0], buffer.data(), buffer.size());
        if (got <= 0) break;
        result.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    if (timed_out) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (timed_out) return "blocked: no end within " + std::to_string(seconds) + " s";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "ended abnormally: " + result;
    return result;
}

// What a folder holds, entry by entry: the kind and the bytes or the symlink's target.
using FolderState = std::map<std::string, std::string>;

inline FolderState folder_state(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    FolderState state;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            state[name] = "symlink to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            std::string bytes;
            const int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            std::array<char, 4096> buffer{};
            ssize_t got = 0;
            while (descriptor >= 0 && (got = ::read(descriptor, buffer.data(), buffer.size())) > 0) {
                bytes.append(buffer.data(), static_cast<std::size_t>(got));
            }
            if (descriptor >= 0) ::close(descriptor);
            state[name] = "file " + bytes;
        } else if (fs::is_directory(status)) {
            state[name] = "folder";
        } else {
            state[name] = "other";
        }
    }
    return state;
}

enum class Outcome {
    unchanged,  // the writer refused: the play folder is as it was
    complete,   // the play folder holds the writer's whole result, and nothing else changed
    // unchanged but for the target created empty: opening a missing binary file creates it
    unchanged_or_empty,
};

// One hostile folder: what is planted, relative to the play folder, before the writer runs.
struct HostileCase {
    std::string name;
    // Plants the case; `target` is the file the writer writes, `outside` the folder beside.
    std::function<void(const std::string& target, const std::filesystem::path& outside)> plant;
    bool full_disk = false;
};

inline void make_fifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("cannot make a FIFO " + path);
}

inline void make_file(const std::filesystem::path& path, const std::string& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0 || ::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("cannot write " + path.string());
    }
    ::close(descriptor);
}

// The cases, in the order of the outcome strings below. The name of an older kind of temporary,
// TARGET.new, stands for the temporary: the real one has a name nobody can guess.
inline const std::vector<HostileCase>& hostile_cases() {
    namespace fs = std::filesystem;
    static const std::vector<HostileCase> cases = {
        {"nothing planted", [](const std::string&, const fs::path&) {}},
        {"symlink to a file outside at the target",
         [](const std::string& target, const fs::path& outside) { fs::create_symlink(outside / "precious", target); }},
        {"dangling symlink at the target",
         [](const std::string& target, const fs::path& outside) { fs::create_symlink(outside / "missing", target); }},
        {"FIFO at the target", [](const std::string& target, const fs::path&) { make_fifo(target); }},
        {"folder at the target", [](const std::string& target, const fs::path&) { fs::create_directory(target); }},
        {"symlink to a file outside at the temporary",
         [](const std::string& target, const fs::path& outside) {
             fs::create_symlink(outside / "precious", target + ".new");
         }},
        {"FIFO at the temporary", [](const std::string& target, const fs::path&) { make_fifo(target + ".new"); }},
        {"folder at the temporary",
         [](const std::string& target, const fs::path&) { fs::create_directory(target + ".new"); }},
        {"read-only file at the target",
         [](const std::string& target, const fs::path&) {
             make_file(target, "locked bytes");
             fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"read-only folder",
         [](const std::string&, const fs::path&) {
             fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
         }},
        {"full disk", [](const std::string&, const fs::path&) {}, true},
    };
    return cases;
}

// A writer under test: what it needs in the folder first, what it writes and where.
struct HostileWriter {
    std::string name;
    std::string target;                           // the file it writes
    std::vector<std::string> alternatives;        // other names its result may go under
    std::function<void()> prepare;                // files the writer needs, before the case is planted
    std::function<void()> write;                  // may throw: a refusal is one outcome
    std::string outcomes;  // per case: 'c' complete, 'u' unchanged, 'e' unchanged or created empty
};

// Fills the working directory's file system until it takes no more bytes.
inline void fill_the_disk() {
    const std::string block(4096, 'x');
    const int descriptor = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return;
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    ::close(descriptor);
}

// What was wrong with the folders after `writer` ran in the case, or "".
inline std::string hostile_case_failure(const HostileWriter& writer, const HostileCase& hostile, Outcome expected,
                                        const std::string& complete_bytes) {
    namespace fs = std::filesystem;
    const fs::path outside = fs::absolute("../outside");
    if (!hostile.full_disk) {
        fs::create_directories(outside);
        make_file(outside / "precious", "precious bytes outside the play folder");
    }
    if (writer.prepare) writer.prepare();
    hostile.plant(writer.target, outside);
    const FolderState outside_before = hostile.full_disk ? FolderState{} : folder_state(outside);
    if (hostile.full_disk) fill_the_disk();
    const FolderState before = folder_state(".");
    std::string failure;
    {
        PermissionsEnforced enforced;
        try {
            writer.write();
        } catch (...) {
            // A refusal is what some cases expect; the folders tell.
        }
    }
    fs::permissions(".", fs::perms::owner_all, fs::perm_options::add);
    if (!hostile.full_disk && folder_state(outside) != outside_before) return "the folder outside changed";
    const FolderState after = folder_state(".");
    if (expected != Outcome::complete) {
        if (after == before) return "";
        FolderState with_empty = before;
        with_empty[writer.target] = "file ";
        if (expected == Outcome::unchanged_or_empty && after == with_empty) return "";
        return "the play folder changed";
    }
    std::vector<std::string> names = writer.alternatives;
    names.insert(names.begin(), writer.target);
    for (const std::string& name : names) {
        FolderState wanted = before;
        wanted[name] = "file " + complete_bytes;
        if (after == wanted) return "";
    }
    std::string seen;
    for (const auto& [name, state] : after) {
        if (before.count(name) == 0 || before.at(name) != state) seen += " " + name;
    }
    return "the play folder does not hold the complete result (changed:" + seen + ")";
}

// Runs every case for `writer`: each in a child process, in a fresh folder, within the time
// limit. `complete_bytes` is what the writer's file holds after it wrote into an empty folder.
// Gives one line per failing case.
inline std::vector<std::string> hostile_folder_failures(const HostileWriter& writer, const std::string& complete_bytes) {
    namespace fs = std::filesystem;
    std::vector<std::string> failures;
    const std::vector<HostileCase>& cases = hostile_cases();
    if (writer.outcomes.size() != cases.size()) return {writer.name + ": one outcome per case is needed"};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const HostileCase& hostile = cases[index];
        const char outcome = writer.outcomes[index];
        const Outcome expected = outcome == 'c'   ? Outcome::complete
                                 : outcome == 'e' ? Outcome::unchanged_or_empty
                                                  : Outcome::unchanged;
        const std::string failure = in_child_with_time_limit(
            [&]() -> std::string {
                if (hostile.full_disk) {
                    const std::optional<std::string> result = in_small_file_system("size=64k", [&] {
                        fs::create_directory("play");
                        fs::current_path("play");
                        return hostile_case_failure(writer, hostile, expected, complete_bytes);
                    });
                    return result ? *result : "no private tmpfs can be mounted here";
                }
                char pattern[] = "/tmp/kvaplin-hostile-XXXXXX";
                if (::mkdtemp(pattern) == nullptr) return "cannot make a folder";
                const fs::path top = pattern;
                fs::create_directory(top / "play");
                fs::current_path(top / "play");
                std::string result = hostile_case_failure(writer, hostile, expected, complete_bytes);
                fs::current_path(top);
                std::error_code ignored;
                fs::permissions(top / "play", fs::perms::owner_all, fs::perm_options::add, ignored);
                fs::remove_all(top, ignored);
                return result;
            },
            30);
        if (!failure.empty()) failures.push_back(writer.name + ", " + hostile.name + ": " + failure);
    }
    return failures;
}

}  // namespace test_support
