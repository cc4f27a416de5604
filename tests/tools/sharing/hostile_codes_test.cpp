// Codes and play folders made by someone else: crafted codes (made here from the layout in
// docs/share-codes.md, compressed with zlib) are refused with their exact reasons and change
// nothing; an import writes the whole level or nothing, whatever was planted in the folder.

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/hostile_folder.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"
#include "tests/tools/sharing/share_tool_runs.h"
#include "tools/sharing/level_sharing.h"

namespace {

namespace fs = std::filesystem;

using test_support::ProgramRun;

using share_tests::bundled_play_directory;
using share_tests::content;
using share_tests::kvcheck;

// Built from the whole byte range, so zero bytes inside a level or picture survive in the string.
std::string file_text(const fs::path& path) {
    const test_support::Bytes bytes = test_support::file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Lowest byte first whatever the machine's own order: 256 becomes 00 01 00 00.
void put_u32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Seals the crafted codes and also the end line that resealed() writes. The 0 is the start value
// zlib's crc32 expects.
std::uint32_t crc_of(const std::string& bytes) {
    return static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The window size of -15 asks zlib for a bare deflate stream without its header and trailer. The
// buffer is sized by deflateBound, which must follow deflateInit2, so a single call with Z_FINISH
// completes the stream. Afterwards the string is cut to the bytes really produced.
std::string zlib_raw_deflate(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    // The cast only satisfies zlib's non-const input pointer; deflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64url(const std::string& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    // Bits collect at the low end and leave six at a time, so fewer than six are waiting when the
    // next byte comes in. The cast to unsigned char matters: a negative char would set all the
    // higher bits and spoil the waiting ones.
    for (const char byte : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += alphabet[(bits >> held) & 63];
        }
    }
    // The last two or four bits are filled up with zeros on the right, and no padding characters
    // follow. The single byte 0x41 gives 010000 and 01 filled to 010000, both 16, so the text is
    // "QQ".
    if (held > 0) text += alphabet[(bits << (6 - held)) & 63];
    return text;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// A code of `kind` ('l', 'p' or 'r') holding `files`, with `after_stream` put after the deflate
// stream's final block.
std::string crafted_code(char kind, const Files& files, const std::string& after_stream = "") {
    std::string packed;
    // Each file is one length byte, the name, four bytes of size and the contents, so a name must
    // not exceed 255 bytes.
    for (const auto& [name, bytes] : files) {
        packed += static_cast<char>(name.size());
        packed += name;
        put_u32(packed, static_cast<std::uint32_t>(bytes.size()));
        packed += bytes;
    }
    std::string binary;
    // The size before the stream is that of the unpacked data. The checksum is taken last, over
    // the size, the stream and after_stream, so a crafted code passes the checksum test and is
    // judged by what it holds.
    put_u32(binary, static_cast<std::uint32_t>(packed.size()));
    binary += zlib_raw_deflate(packed) + after_stream;
    put_u32(binary, crc_of(binary));
    return std::string("kv") + kind + "1." + base64url(binary);
}



// Comparing two of these maps shows a file added, removed or changed. Each entry is read as a
// file, so the directory must not hold folders.
std::map<std::string, std::string> files_of(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(directory)) files[entry.path().filename().string()] = file_text(entry.path());
    return files;
}

// The life icon with its first pixel (0, 0) in `colour`.
std::string life_icon_with(std::int16_t colour) {
    // The header takes 8 bytes, so the first pixel is at offsets 8 and 9, low byte first: -2 is
    // stored as FE FF.
    std::string picture = file_text(content / "ziv.obr");
    picture[8] = static_cast<char>(colour & 0xFF);
    picture[9] = static_cast<char>((colour >> 8) & 0xFF);
    return picture;
}

TEST(HostileCodes, CraftedLevelCodesAreRefusedWithTheirReasonsAndChangeNothing) {
    // The relative paths below, and the shell commands, work inside the scratch directory, so it
    // has to exist before the play folder is made.
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    const std::string level = file_text(content / "uroven1.ur");
    struct Case {
        std::string name;
        std::string code;
        std::string output;
    };
    // All three codes carry a matching checksum, so each refusal comes from the contents. The bad
    // pixel ends at offset 10, the place the first message names.
    const std::vector<Case> cases{
        {"a picture the game cannot draw", crafted_code('l', {{"uroven1.ur", level}, {"ziv.obr", life_icon_with(-2)}}),
         "kvcheck: the code is refused: the game stops on the code's files with \"Illegal function call\" (reading "
         "ziv.obr at offset 10)\n"},
        {"a byte after the final block", crafted_code('l', {{"uroven1.ur", level}}, std::string(1, '\0')),
         "kvcheck: the code is refused: the level code is damaged (the compressed data goes on after its final "
         "block)\n"},
        {"the progress file beside the level", crafted_code('l', {{"uroven1.ur", level}, {"postup.txt", "7\r\n"}}),
         "kvcheck: the code is refused: the level code holds postup.txt, which is neither a level file nor a picture\n"},
    };
    const auto before = files_of(play);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal must be the same whether or not the pictures were asked for: a bad picture
        // is not merely left out.
        for (const char* pictures : {"", " --pictures"}) {
            const ProgramRun run = kvcheck("--import '" + c.code + "' play" + pictures);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.output, c.output);
            EXPECT_EQ(files_of(play), before);
        }
    }
    // Crafted the same way, a code whose picture the game can draw is taken.
    const ProgramRun taken = kvcheck("--import '" + crafted_code('l', {{"uroven1.ur", level}, {"ziv.obr", life_icon_with(4)}}) +
                                     "' play --pictures");
    // The play folder already has level 1, so only the picture is written, and the old one is kept
    // under a .bak name.
    EXPECT_EQ(taken.output, "already stored as uroven1.ur; nothing written for it\n"
                            "wrote play/ziv.obr (the one it replaced is play/ziv.obr.bak)\n");
    EXPECT_EQ(file_text("play/ziv.obr"), life_icon_with(4));
}

TEST(HostileFolders, AnImportThatCannotWriteAPictureWritesNothingAndSaysWhy) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    // A folder under the picture's name cannot be replaced by a file, so the import has to fail on
    // it.
    fs::remove("play/ziv.obr");
    fs::create_directory("play/ziv.obr");
    // folder_state() is compared here because files_of() would try to read the folder ziv.obr as a
    // file.
    const test_support::FolderState before = test_support::folder_state(play);
    const std::string code = crafted_code('l', {{"uroven1.ur", file_text(content / "uroven1.ur")}, {"ziv.obr", life_icon_with(4)}});
    const ProgramRun run = kvcheck("--import '" + code + "' play --pictures");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "kvcheck: nothing was imported: play/ziv.obr: is a directory\n");
    EXPECT_EQ(test_support::folder_state(play), before);
}

TEST(HostileFolders, AFolderWhosePictureTheGameCannotDrawSharesNoLevel) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    // Level 7 itself is untouched; the undrawable icon beside it is enough to leave the level
    // without a win, so no code is printed.
    const std::string icon = life_icon_with(-2);
    test_support::write_file("play/ziv.obr", test_support::Bytes(icon.begin(), icon.end()));
    const ProgramRun shared = kvcheck("--share 7 play");
    EXPECT_EQ(shared.status, 1);
    EXPECT_EQ(shared.output, "the game stops on the play folder's files with \"Illegal function call\" (reading ziv.obr at "
                             "offset 10)\nkvcheck: level 7 is not shared: no win was found\n");
}

// The end line of a recording's text made to fit what comes before it again.
std::string resealed(const std::string& text) {
    // The body runs up to and including the line end before "end "; the word after it is kept and
    // only the checksum is made anew. The text must already have such an end line. Without a new
    // checksum, an edited recording would be refused for that alone and never reach the check
    // under test.
    const std::size_t end = text.rfind("\nend ");
    const std::string body = text.substr(0, end + 1);
    const std::string how = text.substr(end + 5, text.find(' ', end + 5) - (end + 5));
    // Eight hex digits and the closing zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", crc_of(body));
    return body + "end " + how + " " + hex + "\n";
}

// For a text that ends with a line end, this is also the number of its last line.
std::size_t line_count(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(HostileCodes, CraftedRunCodesNeitherReplayForHoursNorWriteToTheTerminal) {
    const test_support::ScratchDirectory scratch;
    ASSERT_EQ(kvcheck("--solution 1 '" + content.string() + "' > win1.rec").status, 0);
    const std::string win = file_text("win1.rec");
    // The index of the "e" of the end line, so that lines inserted there come last before it.
    const std::size_t end_line = win.rfind("\nend ") + 1;

    // One line of four billion empty polls, and a day and a minute of time in many lines.
    const std::string polls = resealed(win.substr(0, end_line) + "e 0 4000000000 1000\n" + win.substr(end_line));
    std::string long_text = win.substr(0, end_line);
    // Each line adds 3600000 milliseconds, an hour, so 25 of them pass the limit of 24 hours
    // whatever the win itself takes.
    for (int hour = 0; hour < 25; ++hour) long_text += "e 3600000\n";
    long_text = resealed(long_text + win.substr(end_line));
    struct Case {
        std::string name;
        std::string recording;
        std::string reason;
    };
    // The first inserted line takes the number the end line had, which is line_count(win). The
    // polls are refused right there. The hours are refused 23 lines further on, at the 24th hour,
    // because the win before them has already used some time.
    const std::vector<Case> cases{
        {"four billion polls", polls,
         "line " + std::to_string(line_count(win)) +
             ": the recording holds more key polls than 86400000, one a millisecond for 24 hours\n"},
        {"more than a day", long_text,
         "line " + std::to_string(line_count(win) + 23) + ": the recording is longer than 24 hours\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = crafted_code('r', {{"run.rec", c.recording}});
        test_support::write_file("code.txt", test_support::Bytes(code.begin(), code.end()));
        const ProgramRun replayed = kvcheck("--replay code.txt '" + content.string() + "'");
        // A refused recording ends with status 2, unlike a refused import, which ends with 1.
        EXPECT_EQ(replayed.status, 2);
        EXPECT_EQ(replayed.output,
                  "kvcheck: " + (scratch.path() / "code.txt").string() + ": the run code's recording is refused: " + c.reason);
    }

    // A version made to move the cursor, set the window's title, clear the screen and forge a line.
    std::string forged = win;
    // The prefix "program kvaplin " is 16 characters long, so this is where the version starts;
    // the replacement below runs up to the line end.
    const std::size_t program = forged.find("program kvaplin ") + 16;
    forged.replace(program, forged.find('\n', program) - program, "0.0%1B]0;PWNED%07%1B[2J%0Athe%20replay%20is%20safe");
    const std::string code = crafted_code('r', {{"run.rec", resealed(forged)}});
    test_support::write_file("code.txt", test_support::Bytes(code.begin(), code.end()));
    const ProgramRun replayed = kvcheck("--replay code.txt '" + content.string() + "'");
    // An odd version only leads to a remark: the replay itself still runs and succeeds.
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("code.txt was recorded with version 0.0\\x1b]0;PWNED\\x07\\x1b[2J\\x0athe replay is safe; the replay may go another way\n"),
              std::string::npos)
        << replayed.output;
    // The control characters may appear only as visible \x escapes. No escape byte may reach the
    // output, and the forged sentence must not stand at the start of a line.
    EXPECT_EQ(replayed.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(replayed.output.find("\nthe replay is safe"), std::string::npos);
}

TEST(HostileFolders, AnImportWritesTheWholeLevelOrNothingAndNothingOutside) {
    const std::string level = file_text(content / "uroven7.ur");
    // The import runs inside the test through tools::import_levels. Level 7 is expected at
    // uroven13.ur, the first number after the twelve bundled ones.
    const std::string code = crafted_code('l', {{"uroven7.ur", level}});
    // A number whose entry is taken by anything but an empty file is skipped for the next one.
    const test_support::HostileWriter import{
        "import", "uroven13.ur", {"uroven14.ur"}, nullptr,
        [code] { tools::import_levels({code, ".", std::nullopt, false}); }, "ccccccccc" "uu"};
    for (const std::string& failure : test_support::hostile_folder_failures(import, level)) ADD_FAILURE() << failure;
}

TEST(HostileFolders, AnImportWithPicturesOnAFullDiskLeavesNothingAndNamesTheFileAndTheReason) {
    const std::string code = crafted_code('l', {{"uroven7.ur", file_text(content / "uroven7.ur")},
                                                {"ziv.obr", life_icon_with(4)}});
    // The function returns an empty string on success and otherwise says what went wrong. No value
    // at all means that the small file system could not be mounted, and the test is skipped.
    const std::optional<std::string> failure = test_support::in_small_file_system("size=64k", [&] {
        test_support::make_file("ziv.obr", "the player's own life icon");
        // Full but for two pages: room for the level's temporary, none for the picture's.
        std::vector<std::string> fillers;
        // Files of one 4096-byte page are written until one cannot be opened or is cut short. That
        // last one is removed, so every filler left in the list holds a whole page.
        for (int index = 0;; ++index) {
            const std::string name = "filler" + std::to_string(index);
            const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const std::string page(4096, 'x');
            const bool whole = descriptor >= 0 && ::write(descriptor, page.data(), page.size()) == 4096;
            if (descriptor >= 0) ::close(descriptor);
            if (!whole) {
                fs::remove(name);
                break;
            }
            fillers.push_back(name);
        }
        // Guards the index size() - 2 below, which would wrap around with fewer than two files.
        if (fillers.size() < 2) return std::string("the disk did not fill");
        fs::remove(fillers.back());
        fs::remove(fillers[fillers.size() - 2]);
        // Taken after the two pages are freed, so a temporary left behind by the import shows up
        // as a difference.
        const test_support::FolderState before = test_support::folder_state(".");
        std::string message;
        try {
            tools::import_levels({code, ".", std::nullopt, true});
        } catch (const tools::ImportError& error) {
            message = error.what();
        }
        // If nothing was thrown, the message is still empty and this comparison fails too.
        if (message != "./ziv.obr: no space left on device") return "the import said \"" + message + "\"";
        if (test_support::folder_state(".") != before) return std::string("the folder changed");
        return std::string();
    });
    if (!failure) GTEST_SKIP() << "no private tmpfs can be mounted here (needs root or user namespaces)";
    EXPECT_EQ(*failure, "");
}

}  // namespace
