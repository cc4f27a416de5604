// zlib's crc32 for the web build (see web_zlib/zlib.h): the reflected CRC-32 with the polynomial
// 0xEDB88320, initial and final value all ones.
#include <array>
#include <cstdint>

#include "console/hosts/web/web_zlib/zlib.h"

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

extern "C" uLong crc32(uLong crc, const Bytef* bytes, uInt length) {
    if (bytes == nullptr) return 0;
    std::uint32_t value = ~static_cast<std::uint32_t>(crc);
    for (uInt i = 0; i < length; ++i) value = crc_table[(value ^ bytes[i]) & 0xFFu] ^ (value >> 8);
    return ~value;
}
