/*
 * Computes CRC-32 one byte at a time through a table built at compile time; the text overload
 * views its characters as bytes and hands them to the other one.
 */
#include "console/compression/crc32.h"

#include <array>

namespace console::compression {

namespace {

constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        table[byte] = value;
    }
    return table;
}();

}  // namespace

std::uint32_t crc32_of(std::span<const std::uint8_t> bytes, std::uint32_t before) {
    // Inverting `before` brings back the running value that its final inversion hid, so a later
    // piece continues the same sum; the default 0 becomes the all-ones start.
    std::uint32_t value = ~before;
    for (const std::uint8_t byte : bytes) value = crc_table[(value ^ byte) & 0xFFu] ^ (value >> 8);
    return ~value;
}

std::uint32_t crc32_of(std::string_view bytes, std::uint32_t before) {
    return crc32_of(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), before);
}

}  // namespace console::compression
