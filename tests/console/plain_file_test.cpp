#include "console/files/plain_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace {

using console::open_file;
using console::read_in_pieces;
using console::write_text;
using test_support::Bytes;

// All the pieces of a file, in order.
struct Read {
    bool whole = false;
    std::vector<std::string> pieces;
};

Read read_all(std::FILE* file) {
    Read read;
    read.whole = read_in_pieces(file, [&](std::string_view piece) { read.pieces.emplace_back(piece); });
    return read;
}

TEST(PlainFile, ReadsEveryByteInPiecesOfAtMost64KiB) {
    test_support::ScratchDirectory directory;
    struct Case {
        std::size_t size;
        std::vector<std::size_t> pieces;
    };
    const std::vector<Case> cases = {
        {0, {}}, {1, {1}}, {65536, {65536}}, {65537, {65536, 1}}, {2 * 65536 + 7, {65536, 65536, 7}}};
    for (const Case& c : cases) {
        Bytes bytes(c.size);
        for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<std::uint8_t>(at * 7 + at / 251);
        test_support::write_file("data.bin", bytes);
        const console::OwnedFile file = open_file("data.bin", "rb");
        ASSERT_TRUE(file);
        const Read read = read_all(file.get());
        EXPECT_TRUE(read.whole) << c.size;
        std::vector<std::size_t> sizes;
        std::string joined;
        for (const std::string& piece : read.pieces) {
            sizes.push_back(piece.size());
            joined += piece;
        }
        EXPECT_EQ(sizes, c.pieces) << c.size;
        EXPECT_EQ(joined, std::string(bytes.begin(), bytes.end())) << c.size;
    }
}

TEST(PlainFile, AFailedReadIsReported) {
    test_support::ScratchDirectory directory;
    std::filesystem::create_directory("folder");
    // The C library opens a directory for reading; its first read fails.
    const console::OwnedFile file = open_file("folder", "rb");
    ASSERT_TRUE(file);
    const Read read = read_all(file.get());
    EXPECT_FALSE(read.whole);
    EXPECT_TRUE(read.pieces.empty());
}

TEST(PlainFile, AMissingFileGivesNoFile) {
    test_support::ScratchDirectory directory;
    EXPECT_FALSE(open_file("missing.bin", "rb"));
    console::OwnedFile none;
    EXPECT_FALSE(console::close_file(none));
}

TEST(PlainFile, WritesTheWholeTextAndSaysWhenItCannot) {
    test_support::ScratchDirectory directory;
    {
        console::OwnedFile file = open_file("out.txt", "wb");
        ASSERT_TRUE(file);
        EXPECT_TRUE(write_text(file.get(), ""));
        EXPECT_TRUE(write_text(file.get(), std::string_view("a\0b\n", 4)));
        // Flushed at once: the file holds it before it is closed.
        EXPECT_EQ(test_support::file_bytes("out.txt"), (Bytes{'a', 0, 'b', '\n'}));
        EXPECT_TRUE(console::close_file(file));
        EXPECT_FALSE(file);
    }
    // A device that takes no byte.
    const console::OwnedFile full = open_file("/dev/full", "wb");
    ASSERT_TRUE(full);
    EXPECT_FALSE(write_text(full.get(), "lost\n"));
}

}  // namespace
