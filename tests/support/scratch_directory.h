#pragma once
// What tests that work with files share: a fresh working directory for each test, files written and
// read back byte by byte, and the message of the fatal error that an operation raised.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/errors/errors.h"

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// Makes a temporary directory the working directory for as long as it lives, then goes back and
// removes it, also when a test took the owner's rights to it away.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvaplin-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name.string());
}

inline Bytes file_bytes(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `operation` and returns the message of the fatal error it raised ("" when none).
template <typename Operation>
std::string raised_message(Operation operation) {
    try {
        operation();
    } catch (const console::FatalError& error) {
        return error.what();
    }
    return "";
}

}  // namespace test_support
