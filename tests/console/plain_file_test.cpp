/*
 * Checks write_text on real files: empty text, a NUL byte and a list of pieces arrive whole, in
 * order and already flushed, and a full device makes it return false.
 */
#include "console/files/plain_file.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace {

using console::write_text;
using test_support::Bytes;

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

TEST(PlainFile, WritesTheWholeTextAndSaysWhenItCannot) {
    test_support::ScratchDirectory directory;
    {
        File file(std::fopen("out.txt", "wb"));
        ASSERT_TRUE(file);
        EXPECT_TRUE(write_text(file.get(), ""));
        EXPECT_TRUE(write_text(file.get(), std::string_view("a\0b\n", 4)));
        // Flushed at once: the file holds it before it is closed.
        EXPECT_EQ(test_support::file_bytes("out.txt"), (Bytes{'a', 0, 'b', '\n'}));
        EXPECT_TRUE(write_text(file.get(), {"c", "", "d"}));
        EXPECT_EQ(test_support::file_bytes("out.txt"), (Bytes{'a', 0, 'b', '\n', 'c', 'd'}));
    }
    // A device that takes no byte.
    const File full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    // Stdio buffers so short a line, so the failure shows only at the flush.
    EXPECT_FALSE(write_text(full.get(), "lost\n"));
}

}  // namespace
