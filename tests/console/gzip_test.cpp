// gzip files as zlib writes them, with and without the optional header fields, read back; a
// damaged or cut file is refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/compression/gzip.h"
#include "console/compression/inflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `data` as a gzip file made by zlib; with `fields`, its header carries a name, a comment, an
// extra field and a header CRC.
Bytes zlib_gzip(const Bytes& data, bool fields) {
    z_stream stream{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own wrapper.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string name = "font.psf";
    std::string comment = "a comment";
    // The length is given because the text holds a zero byte: two id bytes, the length 4 in two
    // bytes, low byte first, then four bytes of data.
    std::string extra("xy\x04\0abcd", 8);
    gz_header header{};
    if (fields) {
        header.name = reinterpret_cast<Bytef*>(name.data());
        header.comment = reinterpret_cast<Bytef*>(comment.data());
        header.extra = reinterpret_cast<Bytef*>(extra.data());
        header.extra_len = static_cast<uInt>(extra.size());
        header.hcrc = 1;
        // zlib keeps a pointer to the header, so header and the three strings must outlive the
        // deflate call; that is why they are declared outside this block.
        deflateSetHeader(&stream, &header);
    }
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // The status is checked only after deflateEnd, so zlib's memory is released before a throw.
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

Bytes sample() {
    Bytes data;
    // Short varied stretches alternate with runs of zeros: i from 0 to 14 gives i % 13, then zeros
    // follow until i = 36.
    for (int i = 0; i < 5000; ++i) data.push_back(static_cast<std::uint8_t>((i * 7) % 251 < 100 ? i % 13 : 0));
    return data;
}

TEST(Gzip, ReadsWhatZlibWrites) {
    for (const bool fields : {false, true}) {
        const Bytes file = zlib_gzip(sample(), fields);
        EXPECT_TRUE(console::compression::is_gzip(file));
        EXPECT_EQ(console::compression::gunzip(file, 1 << 20), sample()) << "with header fields: " << fields;
    }
    EXPECT_EQ(console::compression::gunzip(zlib_gzip({}, false), 16), Bytes{});
}

TEST(Gzip, RefusesADamagedOrCutFile) {
    const Bytes good = zlib_gzip(sample(), true);
    Bytes bad_crc = good;
    // The last eight bytes are the CRC and then the length, four bytes each, so this changes the
    // CRC and the flip at size - 2 changes the length.
    bad_crc[bad_crc.size() - 6] ^= 1;
    Bytes bad_length = good;
    bad_length[bad_length.size() - 2] ^= 1;
    const Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // Twelve bytes hold the fixed ten and the extra field's length, so the file ends just before
    // the extra data.
    const Bytes header_only(good.begin(), good.begin() + 12);
    for (const Bytes& file : {bad_crc, bad_length, cut, header_only}) {
        EXPECT_THROW(console::compression::gunzip(file, 1 << 20), console::compression::InflateError);
    }
    // The file is intact, but a limit of 4999 is one byte short of its content.
    EXPECT_THROW(console::compression::gunzip(good, sample().size() - 1), console::compression::InflateError);
    EXPECT_FALSE(console::compression::is_gzip(sample()));
}

}  // namespace
