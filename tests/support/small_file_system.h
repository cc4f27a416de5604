#pragma once
// Runs a check inside a file system of a given size: a private tmpfs, mounted in a mount namespace
// of a child process (as root, or as any user where user namespaces are allowed), so that nothing
// outside the check sees it and a full disk there fills nothing else.

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace test_support {

namespace small_file_system_detail {

inline bool write_to(const char* path, const std::string& text) {
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(descriptor);
    return written;
}

// In the child: a mount namespace of its own, with a user namespace when not root.
inline bool enter_private_mounts() {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!write_to("/proc/self/setgroups", "deny") || !write_to("/proc/self/uid_map", "0 " + uid + " 1") ||
            !write_to("/proc/self/gid_map", "0 " + gid + " 1")) {
            return false;
        }
    }
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace small_file_system_detail

// Runs `check` with a fresh tmpfs of `options` (such as "size=64k,nr_inodes=8") as its working
// directory, in a child process. Gives what `check` returned ("" when it passed), or nothing when
// this machine allows no private mount.
inline std::optional<std::string> in_small_file_system(const std::string& options,
                                                       const std::function<std::string()>& check) {
    constexpr int cannot_mount = 3;
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return "cannot make a pipe";
    const pid_t child = ::fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
        ::close(pipe_ends[0]);
        char directory[] = "/tmp/kvaplin-small-fs-XXXXXX";
        if (!small_file_system_detail::enter_private_mounts() || ::mkdtemp(directory) == nullptr) ::_exit(cannot_mount);
        if (::mount("tmpfs", directory, "tmpfs", 0, options.c_str()) != 0 || ::chdir(directory) != 0) {
            ::rmdir(directory);
            ::_exit(cannot_mount);
        }
        std::string failure;
        try {
            failure = check();
        } catch (const std::exception& error) {
            failure = std::string("exception: ") + error.what();
        }
        [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], failure.data(), failure.size());
        if (::chdir("/") == 0) ::umount(directory);
        ::rmdir(directory);
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string failure;
    std::array<char, 512> buffer{};
    ssize_t got = 0;
    while ((got = ::read(pipe_ends[0], buffer.data(), buffer.size())) > 0) failure.append(buffer.data(), static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "the child was lost";
    if (WIFEXITED(status) && WEXITSTATUS(status) == cannot_mount) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the check ended abnormally: " + failure;
    return failure;
}

}  // namespace test_support
