#pragma once
// The project version as the top CMakeLists.txt declares it ("project(kvaplin VERSION 1.0 ..."),
// read from the file itself, so that tests of --version do not take it from the code under test.

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string project_version() {
    std::ifstream file(std::string(KVAPLIN_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string cmake = text.str();
    const std::string marker = "project(kvaplin VERSION ";
    const std::size_t start = cmake.find(marker);
    if (start == std::string::npos) return "";
    const std::size_t digits = start + marker.size();
    return cmake.substr(digits, cmake.find_first_not_of("0123456789.", digits) - digits);
}

}  // namespace test_support
