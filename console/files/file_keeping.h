#pragma once
// Where the files that the programs open are kept. Natively that is the file system itself and
// these do nothing. A web page keeps its play directory in the browser's storage instead: its host
// brings the kept copy of a file into the file system as the file is opened and keeps a written
// file's bytes as it is closed, and refuses a path outside the kept directory. The build links the
// one that fits.

#include <optional>
#include <string>
#include <string_view>

namespace console::file_keeping {

// Before `path` is opened: the fatal error's message when it cannot be opened there, or nothing.
std::optional<std::string_view> before_open(const std::string& path);

// After `path`, written since it was opened, has been closed: the fatal error's message when its
// bytes could not be kept, or nothing.
std::optional<std::string_view> after_written_close(const std::string& path);

}  // namespace console::file_keeping
