/*
 * Checks the binary files of the console layer through real files on disk: the byte layout of
 * values, reading past the end, the message each failure raises, and what a file holds before and
 * after its close. A test prepares files with plain helpers, opens them by name with open_binary,
 * moves values through the handle and compares the raw bytes afterwards. Reads and writes share
 * one position in the handle, and written bytes reach the file at close_file, so a test closes the
 * handle before it looks at what was written. The tests of a full disk run inside a small file
 * system of their own, where filling it harms nothing else.
 */
#include "console/files/binary_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/errors/errors.h"
#include "tests/support/permissions_enforced.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/small_file_system.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::file_bytes;
using test_support::raised_message;
using test_support::write_file;

// Each test works in a fresh directory of its own.
class BinaryFileTest : public ::testing::Test {
protected:
    // The tests name files by relative paths and some count the entries of the current directory,
    // so a file left over from another test would make them fail.
    test_support::ScratchDirectory directory_;
};

using test_support::PermissionsEnforced;

TEST_F(BinaryFileTest, OpeningAMissingFileCreatesItEmptyAndItReadsAsZero) {
    ::umask(022);
    console::BinaryFile file = console::open_binary("new.bin");
    // The file is empty here, so these three reads get no bytes at all; the size check below shows
    // that reading does not lengthen it either.
    EXPECT_EQ(file.read_value<float>(), 0.0f);
    EXPECT_EQ(file.read_value<std::int16_t>(), 0);
    EXPECT_EQ(file.read_value<console::Text16>(), console::Text16{});
    file.close_file();
    ASSERT_TRUE(fs::exists("new.bin"));
    EXPECT_EQ(fs::file_size("new.bin"), 0u);
    // This is mode 0644: the umask of 022 set above takes the write bits of group and others from
    // 0666. Without that call the result would hang on the umask the test run was started with.
    EXPECT_EQ(fs::status("new.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(BinaryFileTest, ReadingPastTheEndFillsWithZerosAndAdvancesByTheBytesRead) {
    // Five bytes make one whole int16 and then only three of a float's four, so the second read
    // runs over the end partway.
    write_file("short.bin", {0x11, 0x22, 0x01, 0x02, 0x03});
    console::BinaryFile file = console::open_binary("short.bin");
    EXPECT_EQ(file.read_value<std::int16_t>(), 0x2211);
    // Three bytes are there; the fourth, the high byte, is zero.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(file.read_value<float>()), 0x00030201u);
    // Nothing is left to read, so the value is zero and the position stays at 5.
    EXPECT_EQ(file.read_value<std::int16_t>(), 0);
    // The position stands at the end (5), not at 7 or 8: the next write lands right there.
    file.write_value(std::int16_t{0x4433});
    file.close_file();
    EXPECT_EQ(file_bytes("short.bin"), (Bytes{0x11, 0x22, 0x01, 0x02, 0x03, 0x33, 0x44}));
}

TEST_F(BinaryFileTest, ALongFileReadsTheSameValueByValueAcrossItsWholeLength) {
    // Long enough that values straddle whatever block the file is read in.
    Bytes content(10001);
    // The pattern repeats every 251 bytes, a prime, so it does not line up with blocks whose size
    // is a power of two. Data taken from 4096 bytes too early would differ, as 4096 % 251 is 80.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i % 251);
    write_file("long.bin", content);
    console::BinaryFile file = console::open_binary("long.bin");
    // Bytes 0 and 1 read as 0x0100. Taking two bytes first puts the floats at offsets 2, 6, 10 and
    // so on, so that one of them crosses each boundary that is a multiple of four.
    EXPECT_EQ(file.read_value<std::int16_t>(), 0x0100);
    // 9999 bytes remain: 2499 whole floats and a last one at offset 9998 with three bytes. The
    // inner loop stops at the end of the content, which leaves the top byte zero, as the read
    // must.
    for (std::size_t at = 2; at < content.size(); at += 4) {
        std::uint32_t expected = 0;
        for (std::size_t i = 0; i < 4 && at + i < content.size(); ++i) expected |= std::uint32_t{content[at + i]} << (8 * i);
        // The bits are compared and not the floats, since as floats a NaN differs from itself and
        // the two zeros are equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(file.read_value<float>()), expected) << "at offset " << at;
    }
    // A write in the middle of reading lands at the position and later reads see the file.
    file.close_file();
    console::BinaryFile again = console::open_binary("long.bin");
    // Sixteen bytes of text move the position to 16, so the write covers bytes 16 and 17 and the
    // next read starts at 18.
    again.read_value<console::Text16>();
    again.write_value(std::int16_t{-1});
    // The shift binds tighter than the bitwise or, so this is 0x1312: byte 18 is the low one and
    // byte 19 the high one.
    EXPECT_EQ(again.read_value<std::int16_t>(), static_cast<std::int16_t>(18 | 19 << 8));
    again.close_file();
    EXPECT_EQ(file_bytes("long.bin")[16], 0xFF);
    EXPECT_EQ(file_bytes("long.bin")[17], 0xFF);
}

TEST_F(BinaryFileTest, WritingNeverShortensTheFile) {
    Bytes old(100);
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i + 1);
    write_file("long.bin", old);
    console::BinaryFile file = console::open_binary("long.bin");
    // Two floats cover the first 8 of the 100 bytes; the other 92 must survive the close. 48 is
    // 1.5 times 2 to the 5th, bits 0x42400000, stored as 00 00 40 42.
    file.write_value(48.0f);
    file.write_value(48.0f);
    file.close_file();
    Bytes expected = old;
    const Bytes header = {0x00, 0x00, 0x40, 0x42, 0x00, 0x00, 0x40, 0x42};
    std::copy(header.begin(), header.end(), expected.begin());
    EXPECT_EQ(file_bytes("long.bin"), expected);
}

// One value with its exact bytes. Writing and reading are checked apart against the same bytes, so
// a mistake made alike in both directions cannot cancel out.
struct LayoutCase {
    const char* what;
    // Plain function pointers are enough because the lambdas in the table capture nothing.
    void (*write)(console::BinaryFile&);
    bool (*read_matches)(console::BinaryFile&);
    Bytes bytes;
};

// Fourteen characters and two bytes outside printable ASCII fill all 16 places; the copy leaves
// out the literal's terminating null. The last two bytes would show up any translation of text on
// the way.
console::Text16 sample_title() {
    console::Text16 title;
    std::memcpy(title.data(), "UROVEN JEDNA  \xDB\x01", 16);
    return title;
}

// The low byte comes first: -2 is 0xFFFE and is stored as FE FF, and -1.5 is 0xBFC00000 and is
// stored as 00 00 C0 BF.
const LayoutCase layout_cases[] = {
    {"int16 positive", [](console::BinaryFile& f) { f.write_value(std::int16_t{0x1234}); },
     [](console::BinaryFile& f) { return f.read_value<std::int16_t>() == 0x1234; }, {0x34, 0x12}},
    {"int16 negative", [](console::BinaryFile& f) { f.write_value(std::int16_t{-2}); },
     [](console::BinaryFile& f) { return f.read_value<std::int16_t>() == -2; }, {0xFE, 0xFF}},
    {"int16 lowest", [](console::BinaryFile& f) { f.write_value(std::int16_t{-32768}); },
     [](console::BinaryFile& f) { return f.read_value<std::int16_t>() == -32768; }, {0x00, 0x80}},
    {"real 48", [](console::BinaryFile& f) { f.write_value(48.0f); },
     [](console::BinaryFile& f) { return f.read_value<float>() == 48.0f; }, {0x00, 0x00, 0x40, 0x42}},
    {"real -1.5", [](console::BinaryFile& f) { f.write_value(-1.5f); },
     [](console::BinaryFile& f) { return f.read_value<float>() == -1.5f; }, {0x00, 0x00, 0xC0, 0xBF}},
    {"real 9", [](console::BinaryFile& f) { f.write_value(9.0f); },
     [](console::BinaryFile& f) { return f.read_value<float>() == 9.0f; }, {0x00, 0x00, 0x10, 0x41}},
    {"text", [](console::BinaryFile& f) { f.write_value(sample_title()); },
     [](console::BinaryFile& f) { return f.read_value<console::Text16>() == sample_title(); },
     {'U', 'R', 'O', 'V', 'E', 'N', ' ', 'J', 'E', 'D', 'N', 'A', ' ', ' ', 0xDB, 0x01}},
};

TEST_F(BinaryFileTest, ValuesAreStoredLittleEndianByteForByte) {
    for (const LayoutCase& c : layout_cases) {
        SCOPED_TRACE(c.what);
        // Writing does not shorten a file, so a short value written over a longer one would keep
        // the old tail. In the first round there is no file, which remove accepts without an
        // error.
        fs::remove("value.bin");
        {
            console::BinaryFile file = console::open_binary("value.bin");
            c.write(file);
            file.close_file();
        }
        EXPECT_EQ(file_bytes("value.bin"), c.bytes);

        // The read starts from bytes that BinaryFile did not write, so it does not rest on the
        // write checked above.
        write_file("fixture.bin", c.bytes);
        console::BinaryFile file = console::open_binary("fixture.bin");
        EXPECT_TRUE(c.read_matches(file));
    }
}

TEST_F(BinaryFileTest, AReadOnlyFileIsOpenedForReadingAndRefusesWrites) {
    write_file("locked.bin", {0x05, 0x00});
    fs::permissions("locked.bin", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Mode bits do not hold root back, so in a run as root they must be made to count before the
    // file is opened.
    PermissionsEnforced enforced;
    console::BinaryFile file = console::open_binary("locked.bin");
    EXPECT_EQ(file.read_value<std::int16_t>(), 5);
    // The open itself succeeds on a file that can only be read; the refusal comes with the first
    // write.
    EXPECT_EQ(raised_message([&] { file.write_value(std::int16_t{1}); }), console::message::path_file_access_error);
    file.close_file();
    EXPECT_EQ(file_bytes("locked.bin"), (Bytes{0x05, 0x00}));
}

TEST_F(BinaryFileTest, OpenFailuresRaiseTheirMessages) {
    fs::create_directory("folder");
    // A regular file, used below as if it were a folder in the middle of a path.
    write_file("plain", {});
    write_file("unreadable.bin", {});
    fs::permissions("unreadable.bin", fs::perms::none);
    ASSERT_EQ(::mkfifo("pipe", 0666), 0);
    fs::create_directory("closed_folder");
    // Without the write bit the folder can be searched and listed, but no file can be created in
    // it.
    fs::permissions("closed_folder", fs::perms::owner_read | fs::perms::owner_exec);
    // This comes after the whole setup.
    PermissionsEnforced enforced;

    struct Case {
        std::string name;
        std::string_view message;
    };
    // The length 11 makes the string keep its null byte and the characters after it; without it
    // the name would end at "bad". 300 characters are more than the 255 bytes Linux file systems
    // commonly allow in one name.
    const Case cases[] = {
        {"", console::message::bad_file_name_or_number},
        {std::string("bad\0name.ur", 11), console::message::bad_file_name},
        {std::string(300, 'x'), console::message::bad_file_name},
        {"missing_folder/uroven1.ur", console::message::path_not_found},
        {"plain/uroven1.ur", console::message::path_not_found},
        {"folder", console::message::path_file_access_error},
        {".", console::message::path_file_access_error},
        {"pipe", console::message::path_file_access_error},  // would wait for a writer for ever
        {"unreadable.bin", console::message::permission_denied},
        {"closed_folder/new.obr", console::message::permission_denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised_message([&] { console::open_binary(c.name); }), c.message);
    }
    EXPECT_FALSE(fs::exists("closed_folder/new.obr"));
}


TEST_F(BinaryFileTest, AClosedOrMovedFromFileRaisesBadFileNumber) {
    console::BinaryFile file = console::open_binary("moved.bin");
    console::BinaryFile moved = std::move(file);
    moved.write_value(std::int16_t{7});
    // A handle that was moved from answers like a closed one, and the refused write must leave no
    // trace: the file ends up with the 7 alone.
    EXPECT_EQ(raised_message([&] { file.write_value(std::int16_t{1}); }), console::message::bad_file_name_or_number);
    moved.close_file();
    moved.close_file();  // a second close does nothing
    EXPECT_EQ(raised_message([&] { moved.read_value<float>(); }), console::message::bad_file_name_or_number);
    EXPECT_EQ(file_bytes("moved.bin"), (Bytes{0x07, 0x00}));
}

// Lowers the limit of open files to the descriptors in use for as long as it lives, so that the
// next open finds no descriptor free.
class NoFreeDescriptor {
public:
    NoFreeDescriptor() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // dup returns the lowest free number, so every number below it is in use. It needs
        // descriptor 0 to be open, as that is the one it copies.
        const int lowest_free = ::dup(0);
        ::close(lowest_free);
        rlimit lowered = saved_;
        // The limit is one above the highest number a new descriptor may get. With 0 to 4 in use,
        // dup gives 5 and a limit of 5 allows only 0 to 4, all taken. Only the soft limit changes,
        // so the destructor can raise it again without privileges.
        lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    // A copy would restore the limit at its own end, while the first object still counts on it
    // being low.
    NoFreeDescriptor(const NoFreeDescriptor&) = delete;
    NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

private:
    rlimit saved_{};
};

TEST_F(BinaryFileTest, OpeningWithEveryDescriptorInUseIsTooManyFiles) {
    write_file("old.ur", {1, 2});
    // One error raised while descriptors are free, so that a sanitizer build has checked the error's
    // type once already: its check needs descriptors of its own, which the test takes away.
    EXPECT_EQ(raised_message([] { console::open_binary(std::string_view("a\0b", 3)); }), console::message::bad_file_name);
    // The messages are kept outside the block so that the checks run with the limit restored, when
    // a failing check can open files again.
    std::string new_file, old_file;
    {
        NoFreeDescriptor limit;
        // Creating a file and opening an existing one must both report the lack of descriptors,
        // and the failed creation must not leave an empty file.
        new_file = raised_message([] { console::open_binary("new.ur"); });
        old_file = raised_message([] { console::open_binary("old.ur"); });
    }
    EXPECT_EQ(new_file, console::message::too_many_files);
    EXPECT_EQ(old_file, console::message::too_many_files);
    EXPECT_FALSE(fs::exists("new.ur"));
    console::open_binary("new.ur");  // and with a descriptor free again it opens
    EXPECT_TRUE(fs::exists("new.ur"));
}

// Fills the working directory's file system until it takes no more bytes.
void fill_the_disk() {
    // Call this only inside a small file system, since it would fill any disk it runs on. The file
    // stays after the return and holds the space until it is removed.
    std::ofstream filler("filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Flushing after each block brings the failure out at once; otherwise the bytes could wait in
    // the stream's buffer and the loop would go on past the full disk.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

// Runs `check` in a small file system of its own; where this machine allows none, the test is
// skipped (and a skip fails the run in CI).
void expect_in_small_file_system(const std::string& options, const std::function<std::string()>& check) {
    const std::optional<std::string> failure = test_support::in_small_file_system(options, check);
    if (!failure) GTEST_SKIP() << "no private tmpfs can be mounted here (needs root or user namespaces)";
    EXPECT_EQ(*failure, "");
}

TEST_F(BinaryFileTest, AReservationThatTheDiskCannotHoldIsDiskFullAndLeavesTheFileAsItWas) {
    expect_in_small_file_system("size=64k", [] {
        write_file("uroven1.ur", {1, 2, 3, 4, 5, 6, 7, 8});
        fill_the_disk();
        console::BinaryFile file = console::open_binary("uroven1.ur");
        // The file is filled up before this, and 4826 bytes are more than one block of 4096, so
        // the unused rest of the block that holds the 8 old bytes could not cover them.
        const std::string raised = raised_message([&] { file.reserve(4826); });  // a level file's length
        if (raised != console::message::disk_full) return "the reservation raised \"" + raised + "\", not Disk full";
        file.close_file();
        // The literal is wrapped because all returns of a lambda without a stated result type must
        // have the same type, here std::string.
        if (file_bytes("uroven1.ur") != Bytes{1, 2, 3, 4, 5, 6, 7, 8}) return std::string("the old file changed");
        // Removing the filler gives the room back, so the same reservation must now succeed and
        // still leave the length at 8.
        fs::remove("filler");
        console::BinaryFile again = console::open_binary("uroven1.ur");
        const std::string with_room = raised_message([&] { again.reserve(4826); });
        if (!with_room.empty()) return "with room the reservation raised \"" + with_room + "\"";
        if (fs::file_size("uroven1.ur") != 8) return std::string("the reservation changed the file's length");
        return std::string();
    });
}

TEST_F(BinaryFileTest, CreatingAFileInADirectoryWithoutRoomForOneIsTooManyFiles) {
    // Four inodes are fewer than the eight files tried, while 64k leaves room for data, so
    // creation fails for want of an inode. That must be told apart from a full disk.
    expect_in_small_file_system("size=64k,nr_inodes=4", [] {
        std::string raised;
        // The loop stops at the first error. If all eight opens succeed, the message stays empty
        // and the comparison below reports that.
        for (int index = 0; index < 8 && raised.empty(); ++index) {
            raised = raised_message([&] { console::open_binary("file" + std::to_string(index)); });
        }
        if (raised != console::message::too_many_files) return "creating files raised \"" + raised + "\"";
        return std::string();
    });
}

}  // namespace

namespace {

TEST_F(BinaryFileTest, AWriteOnAFullDiskIsDiskFullAndTheFileKeepsWhatItHeld) {
    expect_in_small_file_system("size=64k", [] {
        write_file("uroven1.ur", {1, 2, 3, 4, 5, 6, 7, 8});
        fill_the_disk();
        console::BinaryFile file = console::open_binary("uroven1.ur");
        std::string raised = raised_message([&] {
            // 4096 values of two bytes make 8192 bytes, more than the full disk can take.
            for (int value = 0; value < 4096; ++value) file.write_value(static_cast<std::int16_t>(value));
        });
        // Written bytes may be held back until the close, so the error may come from a write or
        // from here; either will do, as long as it is Disk full.
        if (raised.empty()) raised = raised_message([&] { file.close_file(); });
        if (raised != console::message::disk_full) return "the write raised \"" + raised + "\", not Disk full";
        if (file_bytes("uroven1.ur") != Bytes{1, 2, 3, 4, 5, 6, 7, 8}) return std::string("the old file changed");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before the
        // comparison. Exactly these two may be there, which catches a leftover under any name.
        std::sort(names.begin(), names.end());
        if (names != std::vector<std::string>{"filler", "uroven1.ur"}) return std::string("a temporary was left");
        return std::string();
    });
}

TEST_F(BinaryFileTest, WritesReachTheFileAtItsCloseAndAFileLeftUnclosedKeepsWhatItHeld) {
    write_file("kept.bin", {9, 9, 9, 9});
    {
        console::BinaryFile file = console::open_binary("kept.bin");
        file.write_value(std::int16_t{0x0102});
        // The write has been accepted, but the file on disk still holds the old bytes. Leaving the
        // block without close_file then drops both values.
        EXPECT_EQ(file_bytes("kept.bin"), (Bytes{9, 9, 9, 9}));
        file.write_value(std::int16_t{0x0304});
    }
    EXPECT_EQ(file_bytes("kept.bin"), (Bytes{9, 9, 9, 9}));
    // Counts the entries of the directory: only kept.bin may be there, so the dropped writes left
    // no second file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    console::BinaryFile file = console::open_binary("kept.bin");
    file.write_value(std::int16_t{0x0102});
    EXPECT_EQ(file.read_value<std::int16_t>(), 0x0909);  // the reads see the bytes written so far
    file.close_file();
    // 0x0102 is stored as 02 01, and the two bytes that were only read keep their 9.
    EXPECT_EQ(file_bytes("kept.bin"), (Bytes{2, 1, 9, 9}));
}

}  // namespace
