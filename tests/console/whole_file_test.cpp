/*
 * Checks reading, writing and backing up whole files against a real file system, including
 * symlinks, folders, FIFOs and a device. Each test first makes a ScratchDirectory and then uses
 * relative names and counts the entries of ".", so it relies on that being an empty current
 * directory. Refusals are compared as full message texts through file_error. The POSIX call mkfifo
 * and /dev/zero tie the tests to Unix-like systems.
 */
#include "console/files/whole_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using console::files::FileError;
using console::files::read_file_start;
using console::files::read_small_file;
using console::files::write_whole_file;

// The message of the FileError that `action` raised, or "" when it raised none.
template <typename Action>
std::string file_error(Action&& action) {
    try {
        action();
    } catch (const FileError& error) {
        return error.what();
    }
    // The empty text stands for success, so a comparison with a message also fails when nothing
    // was raised.
    return "";
}

TEST(WholeFiles, ReadsGiveTheBytesOrNothingWhereNoFileIsAndRefuseWhatIsNoRegularFile) {
    test_support::ScratchDirectory directory;
    write_whole_file("five.txt", "12345");
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0666), 0);
    fs::create_symlink("five.txt", "link");
    fs::create_symlink("gone", "dangling");
    // The limit is inclusive: five bytes pass with 5 and are refused with 4 below. read_file_start
    // cuts the content at its limit instead.
    EXPECT_EQ(read_small_file("five.txt", 5), "12345");
    EXPECT_EQ(read_small_file("link", 5), "12345");
    EXPECT_EQ(read_file_start("five.txt", 3), "123");
    EXPECT_EQ(read_file_start("five.txt", 9), "12345");
    EXPECT_EQ(read_small_file("missing", 5), std::nullopt);
    // A link whose target is gone counts as no file, not as an error.
    EXPECT_EQ(read_small_file("dangling", 5), std::nullopt);
    EXPECT_EQ(file_error([] { read_small_file("five.txt", 4); }), "five.txt: longer than 4 bytes");
    EXPECT_EQ(file_error([] { read_small_file("folder", 4); }), "folder: not a regular file");
    EXPECT_EQ(file_error([] { read_file_start("pipe", 4); }), "pipe: not a regular file");  // and no wait
    EXPECT_EQ(file_error([] { read_small_file("/dev/zero", 4); }), "/dev/zero: not a regular file");
    EXPECT_EQ(file_error([] { read_small_file("five.txt/x", 4); }), "five.txt/x: not a directory");
}

TEST(WholeFiles, AWriteReplacesTheFileOrASymlinkAndRefusesAFolderOrFifoNamingThemWithTheReason) {
    test_support::ScratchDirectory directory;
    write_whole_file("old.txt", "a longer old content");
    write_whole_file("old.txt", "new");
    EXPECT_EQ(read_small_file("old.txt", 100), "new");
    fs::create_symlink("old.txt", "link");
    write_whole_file("link", "through no link");
    EXPECT_FALSE(fs::is_symlink("link"));
    // The write replaced the link itself, so the file it pointed to keeps its content.
    EXPECT_EQ(read_small_file("old.txt", 100), "new");
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0666), 0);
    EXPECT_EQ(file_error([] { write_whole_file("folder", "x"); }), "folder: is a directory");
    EXPECT_EQ(file_error([] { write_whole_file("pipe", "x"); }), "pipe: not a regular file");
    EXPECT_EQ(file_error([] { write_whole_file("missing/x", "x"); }), "missing/x: no such file or directory");
    // Names from files and codes are printed with their control characters escaped.
    EXPECT_EQ(file_error([] { write_whole_file("missing/\x1b]0;title\x07\n", "x"); }),
              "missing/\\x1b]0;title\\x07\\x0a: no such file or directory");
    // The four are old.txt, link, folder and pipe; the refused writes added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 4);  // no temporary left
}

TEST(WholeFiles, APieceByPieceFileAppearsOnlyWhenPutInPlace) {
    test_support::ScratchDirectory directory;
    {
        console::files::NewFile file("piece.txt");
        file.write("one ");
        file.write("two");
        file.finish();
        // Finishing the file does not yet give it its name; that takes put_in_place.
        EXPECT_FALSE(fs::exists("piece.txt"));
    }
    // Leaving the block without put_in_place discards the content, with no temporary file left.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 0);
    console::files::NewFile file("piece.txt");
    file.write("one ");
    file.write("two");
    file.put_in_place();
    EXPECT_EQ(read_small_file("piece.txt", 100), "one two");
}

TEST(WholeFiles, ABackupTakesTheFirstFreeNameAndKeepsTheOldBytes) {
    test_support::ScratchDirectory directory;
    write_whole_file("zed.obr", "old");
    EXPECT_EQ(console::files::keep_backup("zed.obr"), fs::path("zed.obr.bak"));
    // The link points nowhere, yet its name counts as taken, so the next backup must skip to .bak3
    // and leave the link alone.
    fs::create_symlink("elsewhere", "zed.obr.bak2");
    write_whole_file("zed.obr", "older");
    EXPECT_EQ(console::files::keep_backup("zed.obr"), fs::path("zed.obr.bak3"));
    EXPECT_EQ(read_small_file("zed.obr.bak", 100), "old");
    EXPECT_EQ(read_small_file("zed.obr.bak3", 100), "older");
    EXPECT_TRUE(fs::is_symlink("zed.obr.bak2"));
}

}  // namespace
