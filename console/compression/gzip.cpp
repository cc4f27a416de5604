/*
 * Unpacks a gzip file by stepping over its header, inflating what lies between header and trailer,
 * and comparing the result with the trailer's two numbers. Because inflate_raw accepts nothing
 * after the final block, a file with a second member is refused.
 */
#include "console/compression/gzip.h"

#include "console/compression/crc32.h"
#include "console/compression/inflate.h"

namespace console::compression {

namespace {

constexpr std::size_t header_bytes = 10;
constexpr std::size_t trailer_bytes = 8;  // CRC-32 and length, little-endian
constexpr std::uint8_t deflate_method = 8;
// Flag bits: a header CRC, an extra field, a file name, a comment.
constexpr std::uint8_t has_header_crc = 2;
constexpr std::uint8_t has_extra = 4;
constexpr std::uint8_t has_name = 8;
constexpr std::uint8_t has_comment = 16;

std::uint32_t little_endian_u32(std::span<const std::uint8_t> bytes) {
    return bytes[0] | (bytes[1] << 8u) | (bytes[2] << 16u) | (static_cast<std::uint32_t>(bytes[3]) << 24u);
}

}  // namespace

bool is_gzip(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B; }

std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> file, std::size_t output_limit) {
    // The minimum of 18 bytes keeps the fixed header reads in range and makes `end` at least 10,
    // so `end - at` cannot wrap below zero.
    if (file.size() < header_bytes + trailer_bytes || !is_gzip(file)) throw InflateError("the file is not a gzip file");
    if (file[2] != deflate_method) throw InflateError("the gzip file is not compressed with deflate");
    const std::uint8_t flags = file[3];
    const std::size_t end = file.size() - trailer_bytes;
    std::size_t at = header_bytes;
    const auto skip = [&](std::size_t count) {
        // Comparing with what remains, instead of adding first, keeps `at` from ever passing
        // `end`.
        if (count > end - at) throw InflateError("the gzip file is cut short");
        at += count;
    };
    const auto skip_text = [&] {
        while (at < end && file[at] != 0) ++at;
        // Steps over the terminating zero; if the loop ran to `end` without finding one, this
        // raises the error.
        skip(1);
    };
    // The optional fields have no tags of their own, so they must be skipped in exactly this
    // order.
    if ((flags & has_extra) != 0) {
        skip(2);
        // The two bytes just passed hold the field's length, low byte first: 05 00 skips five
        // more.
        skip(file[at - 2] | (file[at - 1] << 8u));
    }
    if ((flags & has_name) != 0) skip_text();
    if ((flags & has_comment) != 0) skip_text();
    if ((flags & has_header_crc) != 0) skip(2);

    std::vector<std::uint8_t> data = inflate_raw(file.subspan(at, end - at), output_limit);
    const auto trailer = file.subspan(end);
    if (crc32_of(data) != little_endian_u32(trailer)) throw InflateError("the gzip file's data is damaged");
    // The trailer holds the length modulo 2^32, hence the cast before comparing.
    if (static_cast<std::uint32_t>(data.size()) != little_endian_u32(trailer.subspan(4))) {
        throw InflateError("the gzip file's data is not as long as it says");
    }
    return data;
}

}  // namespace console::compression
