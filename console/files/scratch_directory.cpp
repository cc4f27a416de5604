#include "console/files/scratch_directory.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "console/files/plain_file.h"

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
    // "x": a file already there stays and the write fails.
    const fs::path path = path_ / name;
    const console::OwnedFile out = console::open_file(path, "wbx");
    if (!out || !console::write_text(out.get(), bytes)) throw std::runtime_error("cannot write " + path.string());
}

// The library's own copy would bring its C++ file streams into the web edition.
void ScratchDirectory::copy_in(const fs::path& from) const {
    const console::OwnedFile in = console::open_file(from, "rb");
    std::string bytes;
    if (!in || !console::read_in_pieces(in.get(), [&](std::string_view piece) { bytes.append(piece); })) {
        throw std::runtime_error("cannot read " + from.string());
    }
    add_file(from.filename().string(), bytes);
}

}  // namespace console::files
