#pragma once
// What the format tests share: a fresh working directory per test, and files built byte by byte
// from the documented layout, independently of the code under test.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/errors/errors.h"
#include "console/files/binary_file.h"
#include "tests/support/scratch_directory.h"

namespace format_tests {

using test_support::Bytes;
using test_support::file_bytes;
using test_support::raised_message;
using test_support::write_file;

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
    static std::int16_t integer_at(const Bytes& bytes, std::size_t offset) {
        return static_cast<std::int16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
    }

private:
    test_support::ScratchDirectory directory_;
};

inline console::Text16 text16(std::string_view sixteen) {
    console::Text16 text{};
    std::memcpy(text.data(), sixteen.data(), std::min(sixteen.size(), text.size()));
    return text;
}

}  // namespace format_tests
