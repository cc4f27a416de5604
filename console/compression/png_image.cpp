/*
 * Builds a PNG file in memory: png_image checks the size, puts a filter byte before each row,
 * compresses the rows with zlib_stream and wraps header, pixels and end mark with put_chunk. The
 * chunks are appended in file order, header first and end mark last.
 */
#include "console/compression/png_image.h"

#include <stdexcept>
#include <vector>

#include "console/compression/crc32.h"
#include "console/compression/deflate.h"

namespace console::compression {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
    // Highest byte first, the order PNG and zlib use for their numbers.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_start = out.size();
    out += type;
    out += data;
    // The checksum covers the type and the data but not the length, so it starts at `type_start`;
    // the stated length counts the data alone.
    put_u32(out, crc32_of(std::string_view(out).substr(type_start)));
}

// A zlib stream (RFC 1950) of `data`: header, raw deflate, Adler-32 of the data.
std::string zlib_stream(std::span<const std::uint8_t> data) {
    std::string out{'\x78', '\x01'};  // deflate with a 32 KiB window, no dictionary, fastest level
    const std::vector<std::uint8_t> packed = deflate_raw(data);
    out.append(packed.begin(), packed.end());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        // Reducing at every step keeps both sums below 65521, so each fits its 16-bit half. A
        // single byte 1 gives a = 2 and b = 2, so 0x00020002.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    put_u32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string png_image(int width, int height, PngChannels channels, std::span<const std::uint8_t> pixels) {
    // The enum's values are the bytes per pixel, 3 or 4.
    const auto pixel_bytes = static_cast<std::size_t>(channels);
    const std::size_t row_bytes = pixel_bytes * static_cast<std::size_t>(width);
    // A 2 x 2 RGB image needs exactly 12 bytes; a zero or negative side is refused before the
    // wrapped sizes are used.
    if (width <= 0 || height <= 0 || pixels.size() != row_bytes * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("the pixels do not fill the image");
    }
    // Each row: filter type 0 (none), then its pixels.
    std::vector<std::uint8_t> rows;
    rows.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The filter byte makes each row one longer, so those 12 bytes become 14.
        rows.push_back(0);
        const auto row = pixels.subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
        rows.insert(rows.end(), row.begin(), row.end());
    }

    std::string header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    const char colour_type = channels == PngChannels::rgb ? 2 : 6;
    header += {8, colour_type, 0, 0, 0};  // 8 bits per channel, the colour type, deflate, no filter, no interlace

    std::string file{"\x89PNG\r\n\x1a\n"};
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", zlib_stream(rows));
    // The end chunk has no data, so its checksum covers the type only.
    put_chunk(file, "IEND", {});
    return file;
}

}  // namespace console::compression
