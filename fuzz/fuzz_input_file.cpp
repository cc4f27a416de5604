/*
 * Gives a fuzz target a scratch file to hand to readers that take a name, and a way to stop the
 * run when a property fails.
 */
#include "fuzz/fuzz_input_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "console/files/whole_file.h"

namespace fuzz {

InputFile::InputFile(const std::string& stem) {
    // One per process and stem: the fuzzer runs one target per process.
    name_ = (std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()))).string();
    // Creates the file at once, so that name() refers to an existing, empty one.
    hold(nullptr, 0);
}

InputFile::~InputFile() { ::unlink(name_.c_str()); }

void InputFile::hold(const std::uint8_t* data, std::size_t size) const {
    try {
        console::files::write_whole_file(name_, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const console::files::FileError&) {
        fail("cannot write the scratch file");
    }
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    // abort runs no destructors, so the scratch file stays behind.
    std::abort();
}

}  // namespace fuzz
