#pragma once
// What the format tests share: a fresh working directory per test, and files built byte by byte
// from the documented layout, independently of the code under test.

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/errors.h"

namespace format_tests {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Appends little-endian fields to a byte string.
class FileBytes {
public:
    FileBytes& real(float value) { return word(std::bit_cast<std::uint32_t>(value), 4); }
    FileBytes& integer(std::int16_t value) { return word(std::bit_cast<std::uint16_t>(value), 2); }
    FileBytes& text(std::string_view sixteen) {
        for (char c : sixteen) bytes_.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    FileBytes& repeat(std::int16_t value, int count) {
        for (int i = 0; i < count; ++i) integer(value);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    FileBytes& word(std::uint32_t bits, int size) {
        for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Bytes bytes_;
};

class FileTest : public ::testing::Test {
protected:
    FileTest() : old_directory_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "format_test_XXXXXX").string();
        directory_ = ::mkdtemp(pattern.data());
        fs::current_path(directory_);
    }
    ~FileTest() override {
        fs::current_path(old_directory_);
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    static void write_file(const fs::path& name, const Bytes& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes file_bytes(const fs::path& name) {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::int16_t integer_at(const Bytes& bytes, std::size_t offset) {
        return static_cast<std::int16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
    }

private:
    fs::path old_directory_;
    fs::path directory_;
};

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

inline console::Text16 text16(std::string_view sixteen) {
    console::Text16 text{};
    std::memcpy(text.data(), sixteen.data(), std::min(sixteen.size(), text.size()));
    return text;
}

}  // namespace format_tests
