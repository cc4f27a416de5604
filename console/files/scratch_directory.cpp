#include "console/files/scratch_directory.h"

#include <stdlib.h>

#include <optional>
#include <stdexcept>
#include <system_error>

#include "console/files/whole_file.h"
#include "console/text/printable.h"

namespace console::files {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& prefix) : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
    fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDirectory::add_file(const std::string& name, std::string_view bytes) const {
    const fs::path path = path_ / name;
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error))) {
        throw std::runtime_error("cannot write " + console::printable(path.string()) + ": it is there already");
    }
    try {
        console::files::write_whole_file(path, bytes);
    } catch (const console::files::FileError& failure) {
        throw std::runtime_error(std::string("cannot write ") + failure.what());
    }
}

void ScratchDirectory::copy_in(const fs::path& from) const {
    std::optional<std::string> bytes;
    try {
        bytes = console::files::read_small_file(from, console::files::whole_file_limit);
    } catch (const console::files::FileError& failure) {
        throw std::runtime_error(std::string("cannot read ") + failure.what());
    }
    if (!bytes) throw std::runtime_error("cannot read " + console::printable(from.string()) + ": it is missing");
    add_file(from.filename().string(), *bytes);
}

}  // namespace console::files
