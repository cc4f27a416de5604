// Share codes: the documented layout built independently (zlib's deflate and crc32), round trips,
// and the one-line reasons for every kind of refusal.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "sharing/base64url.h"
#include "sharing/share_code.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using sharing::CodeFile;
using sharing::CodeKind;
using sharing::ShareCode;

void put_u32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes packed(const std::vector<CodeFile>& files) {
    Bytes out;
    for (const CodeFile& file : files) {
        out.push_back(static_cast<std::uint8_t>(file.name.size()));
        out.insert(out.end(), file.name.begin(), file.name.end());
        put_u32(out, static_cast<std::uint32_t>(file.bytes.size()));
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    }
    return out;
}

Bytes zlib_raw_deflate(const Bytes& data) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A code as the format document describes it: tag, then base64url of the stated size, the raw
// deflate stream and the CRC-32 of both.
std::string documented_code(const std::string& tag, std::uint32_t stated_size, const Bytes& stream) {
    Bytes binary;
    put_u32(binary, stated_size);
    binary.insert(binary.end(), stream.begin(), stream.end());
    put_u32(binary, static_cast<std::uint32_t>(crc32(0, binary.data(), static_cast<uInt>(binary.size()))));
    return tag + sharing::base64url_encode(binary);
}

const std::vector<CodeFile> two_files{{"uroven13.ur", std::string(4826, '\1')}, {"zed.obr", "picture"}};

std::string refusal(std::string_view text) {
    try {
        sharing::decode_code(text);
    } catch (const sharing::CodeError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(ShareCode, ReadsACodeBuiltFromTheDocumentedLayout) {
    const Bytes files = packed(two_files);
    const ShareCode code = sharing::decode_code(documented_code("kvl1.", static_cast<std::uint32_t>(files.size()),
                                                                zlib_raw_deflate(files)));
    EXPECT_EQ(code.kind, CodeKind::level);
    EXPECT_EQ(code.files, two_files);
}

TEST(ShareCode, WritesTheDocumentedLayout) {
    const std::string text = sharing::encode_code(ShareCode{CodeKind::run, two_files});
    ASSERT_TRUE(text.starts_with("kvr1."));
    std::optional<Bytes> binary = sharing::base64url_decode(text.substr(5));
    ASSERT_TRUE(binary);
    const Bytes files = packed(two_files);
    const std::uint32_t size = (*binary)[0] | ((*binary)[1] << 8u) | ((*binary)[2] << 16u) | ((*binary)[3] << 24u);
    EXPECT_EQ(size, files.size());
    const std::size_t body = binary->size() - 4;
    const std::uint32_t crc = (*binary)[body] | ((*binary)[body + 1] << 8u) | ((*binary)[body + 2] << 16u) |
                              (static_cast<std::uint32_t>((*binary)[body + 3]) << 24u);
    EXPECT_EQ(crc, crc32(0, binary->data(), static_cast<uInt>(body)));
    z_stream stream{};
    inflateInit2(&stream, -15);
    Bytes out(files.size() + 1);
    stream.next_in = binary->data() + 4;
    stream.avail_in = static_cast<uInt>(body - 4);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(out, files);
}

TEST(ShareCode, RoundTripsAndIgnoresBlanksAroundIt) {
    const ShareCode code{CodeKind::level, two_files};
    EXPECT_EQ(sharing::decode_code(" \n" + sharing::encode_code(code) + "\r\n"), code);
    const ShareCode nothing{CodeKind::run, {}};
    EXPECT_EQ(sharing::decode_code(sharing::encode_code(nothing)), nothing);
}

TEST(ShareCode, EveryChangedCharacterIsRefused) {
    const std::string good = sharing::encode_code(ShareCode{CodeKind::level, two_files});
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (const char other : {'A', 'z', '-', '.'}) {
            if (good[at] == other) continue;
            std::string damaged = good;
            damaged[at] = other;
            SCOPED_TRACE(damaged);
            EXPECT_NE(refusal(damaged), "accepted");
        }
    }
}

TEST(ShareCode, RefusesWithTheReason) {
    const Bytes files = packed(two_files);
    const auto size = static_cast<std::uint32_t>(files.size());
    const Bytes stream = zlib_raw_deflate(files);
    std::string flipped = documented_code("kvl1.", size, stream);
    flipped[10] = flipped[10] == 'B' ? 'C' : 'B';
    Bytes huge_stream = zlib_raw_deflate(Bytes(sharing::decoded_limit(CodeKind::level) + 1, 0));
    Bytes duplicate = packed({{"zed.obr", "a"}, {"zed.obr", "b"}});
    Bytes bad_name = packed({{"../zed.obr", "a"}});
    Bytes cut_files = files;
    cut_files.pop_back();
    struct Case {
        std::string name;
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"no tag", "hello", "not a KVAPLIN code (it should start with kvl1. or kvr1.)"},
        {"another kind", "kvx1.AAAA", "not a KVAPLIN code (it should start with kvl1. or kvr1.)"},
        {"a later version", "kvl2.AAAA",
         "a level code of format version 2, which this program does not know (it reads version 1)"},
        {"a character outside the alphabet", "kvl1.AA+A",
         "the level code holds a character that no code has, or is cut short"},
        {"too short for its fields", "kvr1.AAAA", "the run code is cut short"},
        {"a damaged character", flipped, "the level code is damaged (its checksum does not match)"},
        {"stated larger than the limit", documented_code("kvl1.", 128 * 1024 + 1, stream),
         "the level code is too large when decoded (131073 bytes; at most 131072)"},
        {"decodes to more than it states", documented_code("kvl1.", 1000, huge_stream),
         "the level code is damaged (the data is larger than its stated size)"},
        {"decodes to less than it states", documented_code("kvl1.", size + 1, stream),
         "the level code is damaged (shorter than its stated size)"},
        {"not deflate", documented_code("kvl1.", 3, {0xFF, 0xFF}),
         "the level code is damaged (the compressed data has a block of an unknown type)"},
        {"a file twice", documented_code("kvl1.", static_cast<std::uint32_t>(duplicate.size()),
                                         zlib_raw_deflate(duplicate)),
         "the code holds zed.obr twice"},
        {"a path for a name", documented_code("kvl1.", static_cast<std::uint32_t>(bad_name.size()),
                                              zlib_raw_deflate(bad_name)),
         "the code holds a file without a plain name"},
        {"files cut short", documented_code("kvl1.", static_cast<std::uint32_t>(cut_files.size()),
                                            zlib_raw_deflate(cut_files)),
         "the code's files are cut short"},
        {"longer than any code", "kvl1." + std::string(sharing::text_limit(CodeKind::level) + 4, 'A'),
         "the level code is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.text), c.reason);
    }
}

TEST(ShareCode, RefusesToMakeACodeOfUnsafeNames) {
    for (const char* name : {"", "../zed.obr", "zed", "Zed.obr", "a.b.c", "dir/zed.obr"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(sharing::encode_code(ShareCode{CodeKind::level, {{name, "x"}}}), sharing::CodeError);
    }
}

}  // namespace
