#pragma once
// The CRC-32 of ISO 3309 that PNG images, gzip files, recordings and share codes carry: the
// reflected polynomial 0xEDB88320, start and final value all ones.

#include <cstdint>
#include <span>
#include <string_view>

namespace console::compression {

// The CRC-32 of `bytes`; given the CRC of the bytes before them, that of both together.
std::uint32_t crc32_of(std::span<const std::uint8_t> bytes, std::uint32_t before = 0);
std::uint32_t crc32_of(std::string_view bytes, std::uint32_t before = 0);

}  // namespace console::compression
