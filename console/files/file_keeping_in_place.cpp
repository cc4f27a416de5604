// Files kept by the file system itself: nothing to fetch before an open or to keep after a close.
#include "console/files/file_keeping.h"

namespace console::file_keeping {

std::optional<std::string_view> before_open(const std::string&) { return std::nullopt; }

std::optional<std::string_view> after_written_close(const std::string&) { return std::nullopt; }

}  // namespace console::file_keeping
