#pragma once
// What the tests of the sharing commands share: kvcheck run as the program, and a play folder
// holding the compiled bundled content.

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace share_tests {

inline const std::filesystem::path content = std::filesystem::path(KVAPLIN_BINARY_DIR) / "content";

// kvcheck with `arguments`; standard error is collected after standard output.
inline test_support::ProgramRun kvcheck(const std::string& arguments) {
    return test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' " + arguments + " 2>&1");
}

// A play directory holding the compiled bundled content.
inline std::filesystem::path bundled_play_directory(const std::string& name) {
    namespace fs = std::filesystem;
    fs::create_directory(name);
    for (const auto& entry : fs::directory_iterator(content)) fs::copy_file(entry.path(), fs::path(name) / entry.path().filename());
    return name;
}

}  // namespace share_tests
