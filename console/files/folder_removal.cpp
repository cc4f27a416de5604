/*
 * Deletes a directory tree with system calls alone: each folder is opened relative to its parent's
 * descriptor, listed through a buffer on the stack, emptied and then removed by name.
 */
#include "console/files/folder_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace console::files {

namespace {

bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void remove_tree(int parent, const char* name, int depth) {
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        alignas(8) char entries[8192];
        long got = 0;
        while ((got = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0) {
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                if (is_dot_or_dot_dot(entry->d_name)) continue;
                // unlinkat without flags fails on a folder, so only a failure leads one level
                // down. At depth 0 a folder stays, and those above it then stay as well.
                if (::unlinkat(folder, entry->d_name, 0) != 0 && depth > 0) remove_tree(folder, entry->d_name, depth - 1);
            }
        }
        ::close(folder);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

void remove_folder_at_once(const char* path) { remove_tree(AT_FDCWD, path, 4); }

}  // namespace console::files
