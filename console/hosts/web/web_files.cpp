// The browser's file system (Emscripten's, in memory) has no space to set aside and its C library
// no fallocate: the web build supplies one that says so, and the writes themselves report a failure.
#include <fcntl.h>

#include <cerrno>

extern "C" int fallocate(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}
