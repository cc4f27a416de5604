#pragma once
// Removing a folder with what it holds from a signal handler, where no allocation, lock or
// library call that takes one may run: system calls alone, into folders to a small depth.

namespace console::files {

// Removes the folder `path` and everything in it, down to four folders deep. Never follows a
// symlink (one inside is removed as a link). Safe to call from a signal handler.
void remove_folder_at_once(const char* path);

}  // namespace console::files
