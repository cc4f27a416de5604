#pragma once
// The bytes of the values that binary files hold, little-endian: 16-bit integers, single reals and
// 16-character texts. ValueBuffer collects them in memory, as a file written from its start would
// hold them, so that a writer can tell the bytes of a save before it makes it.

#include <array>
#include <cstdint>
#include <string>

#include "console/files/binary_file.h"
#include "console/files/bit_cast.h"

namespace console {

inline std::array<std::uint8_t, 2> value_bytes(std::int16_t value) {
    const auto bits = console::bit_cast<std::uint16_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8)};
}

inline std::array<std::uint8_t, 4> value_bytes(float value) {
    const auto bits = console::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

inline std::array<std::uint8_t, 16> value_bytes(const Text16& value) {
    return console::bit_cast<std::array<std::uint8_t, 16>>(value);
}

// Written like a BinaryFile from position 0, into memory.
class ValueBuffer {
public:
    template <typename Value>
    void write_value(const Value& value) {
        for (const std::uint8_t byte : value_bytes(value)) bytes_.push_back(static_cast<char>(byte));
    }
    void reserve(long long length) { bytes_.reserve(static_cast<std::size_t>(length)); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace console
