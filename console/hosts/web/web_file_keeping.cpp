// The web page keeps the play directory in the browser's storage (web/store.js): before an open
// the page puts the stored copy of the file into the file system, after a written file's close
// it stores the file's bytes. Both wait for the storage (Asyncify gives the browser its thread
// meanwhile). A path outside the play directory is refused as a path that cannot be written.
#include "console/files/file_keeping.h"

#include "console/errors/errors.h"

// The page's side, in web_host.js. Each answers 0 when done, 1 for a path outside the play
// directory, 2 when the storage failed, 3 when it is full.
extern "C" {
int kv_file_before_open(const char* path);
int kv_file_after_close(const char* path);
}

namespace console::file_keeping {

namespace {

std::optional<std::string_view> refusal(int answer) {
    switch (answer) {
    case 0:
        return std::nullopt;
    case 1:
        return message::permission_denied;
    case 3:
        return message::disk_full;
    default:
        return message::path_file_access_error;
    }
}

}  // namespace

std::optional<std::string_view> before_open(const std::string& path) { return refusal(kv_file_before_open(path.c_str())); }

std::optional<std::string_view> after_written_close(const std::string& path) {
    return refusal(kv_file_after_close(path.c_str()));
}

}  // namespace console::file_keeping
