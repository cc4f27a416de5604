// The deflate codec against zlib, an independent implementation of the same format: what one
// writes the other must read back byte for byte, and damaged streams are refused.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/compression/deflate.h"
#include "console/compression/inflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes zlib_deflate(const Bytes& data, int level, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes zlib_inflate(const Bytes& compressed, std::size_t size) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    Bytes out(size + 1);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

Bytes file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    return Bytes(s.begin(), s.end());
}

struct Sample {
    std::string name;
    Bytes data;
};

std::vector<Sample> samples() {
    std::vector<Sample> list;
    list.push_back({"empty", {}});
    list.push_back({"one byte", {42}});
    list.push_back({"two bytes", {0, 0}});
    list.push_back({"zeros", Bytes(100000, 0)});
    Bytes random(70000);
    std::mt19937 generator(7);
    for (std::uint8_t& byte : random) byte = static_cast<std::uint8_t>(generator());
    list.push_back({"random bytes, longer than the window", random});
    Bytes pattern;
    for (int i = 0; i < 40000; ++i) pattern.push_back(static_cast<std::uint8_t>("abcab"[i % 5] + (i / 997) % 3));
    list.push_back({"short repeats", pattern});
    Bytes far;
    for (int i = 0; i < 3; ++i) far.insert(far.end(), random.begin(), random.begin() + 32000);
    list.push_back({"repeats at the far end of the window", far});
    const std::filesystem::path content = std::filesystem::path(KVAPLIN_BINARY_DIR) / "content";
    for (const char* name : {"uroven1.ur", "uroven7.ur", "uroven12.ur", "man1.obr", "zed.obr"}) {
        list.push_back({name, file_bytes(content / name)});
    }
    return list;
}

TEST(Deflate, ZlibReadsBackEverySample) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const Bytes compressed = console::compression::deflate_raw(sample.data);
        EXPECT_EQ(zlib_inflate(compressed, sample.data.size()), sample.data);
    }
}

TEST(Deflate, BundledFilesCompressNearlyAsWellAsZlibAtItsBest) {
    for (const Sample& sample : samples()) {
        if (sample.name.find(".u") == std::string::npos && sample.name.find(".obr") == std::string::npos) continue;
        SCOPED_TRACE(sample.name);
        const std::size_t best = zlib_deflate(sample.data, 9, Z_DEFAULT_STRATEGY).size();
        EXPECT_LE(console::compression::deflate_raw(sample.data).size(), best + best / 5 + 4);
    }
}

TEST(Inflate, ReadsWhatZlibWritesInEveryBlockKind) {
    struct Setting {
        int level;
        int strategy;
    };
    // Level 0 writes stored blocks, Z_FIXED the fixed code, the others dynamic codes.
    for (const Setting setting : {Setting{0, Z_DEFAULT_STRATEGY}, Setting{1, Z_DEFAULT_STRATEGY},
                                  Setting{6, Z_DEFAULT_STRATEGY}, Setting{9, Z_DEFAULT_STRATEGY},
                                  Setting{9, Z_FIXED}, Setting{6, Z_HUFFMAN_ONLY}, Setting{6, Z_RLE}}) {
        for (const Sample& sample : samples()) {
            SCOPED_TRACE(sample.name + ", level " + std::to_string(setting.level) + ", strategy " +
                         std::to_string(setting.strategy));
            const Bytes compressed = zlib_deflate(sample.data, setting.level, setting.strategy);
            EXPECT_EQ(console::compression::inflate_raw(compressed, sample.data.size()), sample.data);
        }
    }
}

// The symbols of a dynamic block's code-length sequence, read straight from the bits by the
// format's description (bit by bit, canonical codes), so that a test can tell how zlib ended it.
std::vector<int> code_length_symbols(const Bytes& stream) {
    std::size_t position = 0;
    const auto bits = [&](int count) {
        unsigned value = 0;
        for (int bit = 0; bit < count; ++bit, ++position) value |= ((stream.at(position / 8) >> (position % 8)) & 1u) << bit;
        return value;
    };
    bits(1);
    EXPECT_EQ(bits(2), 2u) << "not a dynamic block";
    const unsigned total = bits(5) + 257 + bits(5) + 1;
    const unsigned length_codes = bits(4) + 4;
    const int order[19]{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int lengths[19]{};
    for (unsigned i = 0; i < length_codes; ++i) lengths[order[i]] = static_cast<int>(bits(3));
    // The canonical code of each symbol: shorter codes first, then by symbol.
    std::vector<std::pair<int, unsigned>> code_of(19, {0, 0});
    unsigned code = 0;
    for (int length = 1; length <= 7; ++length) {
        for (int symbol = 0; symbol < 19; ++symbol) {
            if (lengths[symbol] == length) code_of[static_cast<std::size_t>(symbol)] = {length, code++};
        }
        code <<= 1;
    }
    std::vector<int> symbols;
    for (unsigned filled = 0; filled < total;) {
        unsigned read = 0;
        int symbol = -1;
        for (int length = 1; symbol < 0 && length <= 7; ++length) {
            read = (read << 1) | bits(1);
            for (int s = 0; s < 19; ++s) {
                if (code_of[static_cast<std::size_t>(s)] == std::pair<int, unsigned>{length, read}) symbol = s;
            }
        }
        EXPECT_GE(symbol, 0);
        if (symbol < 0) break;
        symbols.push_back(symbol);
        filled += symbol < 16 ? 1 : symbol == 16 ? 3 + bits(2) : symbol == 17 ? 3 + bits(3) : 11 + bits(7);
        EXPECT_LE(filled, total);
    }
    return symbols;
}

// Sixty chunks of four bytes found nowhere else, each followed by a copy from one, two, three or
// four bytes back in turn: the four distance codes are used equally, get the same length, and
// zlib writes their lengths as one length and a repeat that ends the sequence exactly.
TEST(Inflate, ReadsCodeLengthsThatEndWithARepeat) {
    Bytes data;
    for (int chunk = 0; chunk < 60; ++chunk) {
        for (int byte = 0; byte < 4; ++byte) data.push_back(static_cast<std::uint8_t>(4 * chunk + byte));
        const std::size_t distance = 1 + static_cast<std::size_t>(chunk % 4);
        for (int copy = 0; copy < 5; ++copy) data.push_back(data[data.size() - distance]);
    }
    const Bytes compressed = zlib_deflate(data, 9, Z_DEFAULT_STRATEGY);
    const std::vector<int> symbols = code_length_symbols(compressed);
    ASSERT_FALSE(symbols.empty());
    ASSERT_EQ(symbols.back(), 16) << "zlib no longer ends this block's code lengths with a repeat";
    EXPECT_EQ(console::compression::inflate_raw(compressed, data.size()), data);
}

std::string refusal(const Bytes& stream, std::size_t limit) {
    try {
        console::compression::inflate_raw(stream, limit);
    } catch (const console::compression::InflateError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(Inflate, RefusesDamagedStreams) {
    const Bytes text(5000, 'a');
    const Bytes good = zlib_deflate(text, 9, Z_DEFAULT_STRATEGY);
    Bytes cut = good;
    cut.resize(cut.size() / 2);
    struct Case {
        std::string name;
        Bytes stream;
        std::size_t limit;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"nothing at all", {}, 10, "the compressed data is cut short"},
        {"cut in the middle", cut, 5000, "the compressed data is cut short"},
        {"a block of type 3", {0x07}, 10, "the compressed data has a block of an unknown type"},
        {"stored block with a wrong complement", {0x01, 0x05, 0x00, 0xFA, 0xFE}, 10,
         "the compressed data has a damaged stored block"},
        // Fixed code: a match of length 3 at distance 1 with nothing written before it.
        {"distance before the start", {0x03, 0x02, 0x00}, 10, "the compressed data refers to bytes before its start"},
        {"more than the limit", good, 4999, "the data is larger than its stated size"},
        // A dynamic block whose code length code gives three symbols length 1: over-subscribed.
        {"impossible Huffman code", {0x05, 0x00, 0x92, 0x00}, 10,
         "the compressed data has an impossible Huffman code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.stream, c.limit), c.reason);
    }
}

TEST(Inflate, NeedsTheFinalBlock) {
    // A stored block that is not marked as the last one, and nothing after it.
    EXPECT_EQ(refusal({0x00, 0x01, 0x00, 0xFE, 0xFF, 'x'}, 10), "the compressed data is cut short");
    EXPECT_EQ(console::compression::inflate_raw(Bytes{0x01, 0x01, 0x00, 0xFE, 0xFF, 'x'}, 10), Bytes{'x'});
}

TEST(Inflate, EndsAtItsFinalBlockSoThatEachContentHasOneStream) {
    // An empty final block in the fixed code: the bits 1, 1 0, then end of block (seven 0 bits).
    EXPECT_EQ(console::compression::inflate_raw(Bytes{0x03, 0x00}, 10), Bytes{});
    const std::string after = "the compressed data goes on after its final block";
    EXPECT_EQ(refusal({0x01, 0x01, 0x00, 0xFE, 0xFF, 'x', 0x00}, 10), after);  // a byte after it
    EXPECT_EQ(refusal({0x03, 0x04}, 10), after);                               // a 1 among the unused bits
    // Empty blocks before the final one would let a long stream hold nothing.
    EXPECT_EQ(refusal({0x00, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x01, 0x00, 0xFE, 0xFF, 'x'}, 10),
              "the compressed data has an empty block");
}

}  // namespace
