#pragma once
// What tests that work with files share: a fresh working directory for each test, files written and
// read back byte by byte, and the message of the fatal error that an operation raised.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/errors/errors.h"
#include "console/files/scratch_directory.h"

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A fresh working directory for the test while it lives, removed with what the test left in it.
class ScratchDirectory : public console::files::ScratchDirectory {
public:
    ScratchDirectory() : console::files::ScratchDirectory("kvaplin-test") {}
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
