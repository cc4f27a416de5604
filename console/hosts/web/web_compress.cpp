// zlib's compressBound and compress2 for the web build (see web_zlib/zlib.h): a zlib stream of
// stored blocks, each of at most 65,535 bytes, behind the two-byte header and before the
// Adler-32 of the data.
#include <algorithm>
#include <cstdint>

#include "console/hosts/web/web_zlib/zlib.h"

namespace {

constexpr uLong largest_stored_block = 65535;
constexpr uLong block_overhead = 5;  // the block's header byte and its length and complement

std::uint32_t adler32_of(const Bytef* bytes, uLong length) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (uLong i = 0; i < length; ++i) {
        a = (a + bytes[i]) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

}  // namespace

extern "C" uLong compressBound(uLong length) {
    const uLong blocks = std::max<uLong>(1, (length + largest_stored_block - 1) / largest_stored_block);
    return 2 + length + blocks * block_overhead + 4;
}

extern "C" int compress2(Bytef* destination, uLongf* destination_length, const Bytef* source, uLong length, int) {
    if (*destination_length < compressBound(length)) return Z_BUF_ERROR;
    Bytef* out = destination;
    *out++ = 0x78;  // deflate, 32 KiB window
    *out++ = 0x01;  // no dictionary; the header's check bits
    uLong done = 0;
    do {
        const uLong size = std::min(largest_stored_block, length - done);
        *out++ = done + size == length ? 1 : 0;  // the last block, or not; stored
        *out++ = static_cast<Bytef>(size);
        *out++ = static_cast<Bytef>(size >> 8);
        *out++ = static_cast<Bytef>(~size);
        *out++ = static_cast<Bytef>(~size >> 8);
        std::copy(source + done, source + done + size, out);
        out += size;
        done += size;
    } while (done < length);
    const std::uint32_t check = adler32_of(source, length);
    for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<Bytef>(check >> shift);
    *destination_length = static_cast<uLongf>(out - destination);
    return Z_OK;
}
