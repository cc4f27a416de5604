// kvcheck --share and --import, run as the program: every bundled level goes out and comes back
// byte for byte, and so does a pack of five; an import never replaces a level and never stores a
// level twice; a refused code changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sharing/level_pack.h"
#include "sharing/share_code.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"
#include "tests/tools/sharing/share_tool_runs.h"

namespace {

namespace fs = std::filesystem;

using test_support::Bytes;
using test_support::file_bytes;
using test_support::ProgramRun;

using share_tests::bundled_play_directory;
using share_tests::content;
using share_tests::kvcheck;



// Keyed by name because a directory iterator gives its entries in no fixed order. Two snapshots
// are equal only if the names and all bytes are.
std::map<std::string, Bytes> files_of(const fs::path& directory) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(directory)) files[entry.path().filename().string()] = file_bytes(entry.path());
    return files;
}

// Only lines closed by a line end count: "a\nb" gives just "a", and empty text gives no lines.
// Output that breaks off in its last line therefore fails the counts checked by the callers.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Ends with a slash, which the expected links rely on. It has to be turned into a std::string
// before it can be joined with +.
constexpr std::string_view site = "https://example.org/kvaplin/";

// The code that --share prints for `levels` ("7" or "4-8") of `directory` with a site (its first
// line on standard output; the second is its link there).
std::string shared_code(const std::string& levels, const fs::path& directory) {
    // Standard error is thrown away here, so the two lines counted below can only be the code and
    // its link.
    const ProgramRun run = test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR + "/tools/kvcheck' --share " +
                                                     levels + " " + directory.string() + " --site " + std::string(site) +
                                                     " 2>/dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = lines_of(run.output);
    EXPECT_EQ(lines.size(), 2u) << run.output;
    // Returning early keeps the indexing below in range. An ASSERT would not compile here, since
    // it returns nothing from a function that must return a string.
    if (lines.size() != 2) return {};
    EXPECT_EQ(lines[1], std::string(site) + "kvaplin.html#play=" + lines[0]);
    return lines[0];
}
std::string shared_code(int level, const fs::path& directory) { return shared_code(std::to_string(level), directory); }

// Encodes the files directly, without the checks --share makes, so a test can build a well-formed
// code around contents that no share would let out.
std::string encoded(const std::vector<sharing::CodeFile>& files) {
    return sharing::encode_code(sharing::ShareCode{sharing::CodeKind::level, files});
}

std::string file_text(const fs::path& path) {
    const Bytes bytes = file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A level of one's own: the bundled level `number` with the last character of its title `mark`.
std::string own_level(int number, char mark) {
    // The title fills the last 16 bytes of a level file, so only the title changes. The cells stay
    // winnable, yet the bytes differ from the bundled level, which keeps an import from finding it
    // stored already.
    std::string bytes = file_text(content / ("uroven" + std::to_string(number) + ".ur"));
    bytes.back() = mark;
    return bytes;
}

// The code of that level, shared as level `number`.
std::string own_code(int number, char mark) {
    return encoded({{"uroven" + std::to_string(number) + ".ur", own_level(number, mark)}});
}

TEST(ShareCommands, EveryBundledLevelComesBackByteForByte) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    fs::create_directory("elsewhere");
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        const std::string code = shared_code(level, play);
        const std::string name = "uroven" + std::to_string(level) + ".ur";
        // Without --as the level would go to number 13 or later even in this empty folder, so the
        // number is asked for.
        const ProgramRun run = kvcheck("--import " + code + " elsewhere --as " + std::to_string(level));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "wrote elsewhere/" + name + " (level " + std::to_string(level) + ", shared as level " +
                                  std::to_string(level) + ")\n");
        EXPECT_EQ(file_bytes("elsewhere/" + name), file_bytes(content / name));
    }
    // Only the levels were written: the bundled pictures travel in no code.
    EXPECT_EQ(files_of("elsewhere").size(), 12u);
}

TEST(ShareCommands, StoresAtTheNextFreeNumberOfTheSameKindAndNamesALevelStoredAlready) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    std::ofstream("play/uroven14.ur");  // empty: free
    std::ofstream("play/uroven15.ur") << "x";  // holds something, even if no level: never replaced
    // The marks a, b and c make three different levels of number 7. With 1 to 12 bundled, 14 empty
    // and 15 in use, they land at 13, 14 and 16.
    const std::string seven = own_code(7, 'a');
    EXPECT_EQ(kvcheck("--import " + seven + " play").output, "wrote play/uroven13.ur (level 13, shared as level 7)\n");
    const auto once = files_of(play);
    // The second import finds the same bytes under number 13. That counts as success, with status
    // 0, and writes nothing.
    const ProgramRun again = kvcheck("--import " + seven + " play");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, "already stored as uroven13.ur; nothing written for it\n");
    EXPECT_EQ(files_of(play), once);
    EXPECT_EQ(kvcheck("--import " + own_code(7, 'b') + " play").output,
              "wrote play/uroven14.ur (level 14, shared as level 7)\n");
    // Number 15 is passed over although its single byte is no level.
    EXPECT_EQ(kvcheck("--import " + own_code(7, 'c') + " play").output,
              "wrote play/uroven16.ur (level 16, shared as level 7)\n");
    EXPECT_EQ(file_text("play/uroven15.ur"), "x");
    // A bonus level goes to the next free bonus number: its win (by the clock) holds only there.
    // A game ends at the missing uroven17.ur before it.
    EXPECT_EQ(kvcheck("--import http://example.org/kvaplin.html#play=" + own_code(10, 'a') + " play").output,
              "wrote play/uroven20.ur (level 20, shared as level 10)\n"
              "a game started at level 1 does not reach level 20: it ends at uroven17.ur, which holds no level "
              "(kvaplin --level 20 starts there)\n");
    // A bundled level shared from another folder is there already.
    EXPECT_EQ(kvcheck("--import " + shared_code(10, play) + " play --as 30").output,
              "already stored as uroven10.ur; nothing written for it\n");
}

TEST(ShareCommands, NeverWritesOverALevel) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    const std::string seven = own_code(7, 'a');
    // Number 3 holds a bundled level. Asking for it must fail with status 1 instead of falling
    // back to a free number.
    const auto before = files_of(play);
    const ProgramRun run = kvcheck("--import " + seven + " play --as 3");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "kvcheck: the code is refused: uroven3.ur already holds a level; it is never replaced\n");
    EXPECT_EQ(files_of(play), before);
}

TEST(ShareCommands, RefusesADamagedCodeWithItsReasonAndChangesNothing) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    std::string code = shared_code(7, play);
    std::string changed = code;
    // The choice between Q and R makes sure the character really changes. Both may stand in a
    // code, so the checksum is what catches it.
    changed[40] = changed[40] == 'Q' ? 'R' : 'Q';
    // The 8 bytes of size and 4818 zeros make 4826 bytes, the length of a real level file, so only
    // the stated size is wrong. The same bytes serve below as a picture too large for its buffer.
    const std::string big_header = std::string("\0\0\x70\x42\0\0\x70\x42", 8) + std::string(4818, '\0');  // 60 x 60
    // Clears the 4802 bytes of cells and keeps the header and title, so the refusal can still name
    // the level by its title. Code 0 is an empty cell, which leaves neither start nor door.
    const std::string unwinnable = file_text(content / "uroven1.ur").replace(8, 4802, 4802, '\0');
    struct Case {
        std::string name;
        std::string code;
        std::string reason;
    };
    // The prefix is five characters long, so substr(5) puts the same data behind another version.
    // The level number in a message comes from the file name in the code, hence level 4 with the
    // title of level 1. The bytes 1 and 1 form the cell code 1 + 256 = 257.
    const std::vector<Case> cases{
        {"one character changed", changed, "the level code is damaged (its checksum does not match)"},
        {"cut short", code.substr(0, code.size() - 7), "the level code is damaged (its checksum does not match)"},
        {"a later version", "kvl9." + code.substr(5),
         "a level code of format version 9, which this program does not know (it reads version 1)"},
        {"not a code", "hello", "not a KVAPLIN code (it should start with kvl1., kvp1. or kvr1.)"},
        {"a run code", sharing::encode_code(sharing::ShareCode{sharing::CodeKind::run, {}}),
         "this is a run code, not a level or pack code"},
        {"no level in it", encoded({{"zed.obr", file_text(content / "zed.obr")}}), "the level code holds no level file"},
        {"a level beyond the map", encoded({{"uroven4.ur", big_header}}), "uroven4.ur is larger than the game's level map"},
        {"no level in the level file", encoded({{"uroven4.ur", std::string(4826, '\0')}}),
         "uroven4.ur holds no level (its width and height are 0)"},
        {"a level that cannot be won", encoded({{"uroven4.ur", unwinnable}}),
         "the level in the code cannot be won: level 4 \"Prvni kroky     \": the level has no start cell and no door"},
        {"a cell the editors cannot paint", encoded({{"uroven4.ur", file_text(content / "uroven1.ur").replace(8, 2, "\1\1")}}),
         "the level in the code cannot be checked: uroven4.ur: the cell at column 0, row 0 holds code 257, which a level source "
         "cannot hold (only 0 to 15)"},
        {"a picture the game does not read", encoded({{"uroven1.ur", file_text(content / "uroven1.ur")}, {"evil.obr", ""}}),
         "the code carries evil.obr, which is not a picture of the game"},
        {"a picture beyond the buffer", encoded({{"uroven1.ur", file_text(content / "uroven1.ur")}, {"zed.obr", big_header}}),
         "zed.obr is larger than the game's picture buffer"},
    };
    const auto before = files_of(play);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // --pictures is given each time, so the picture cases cannot pass just because their
        // pictures would be left out.
        const ProgramRun run = kvcheck("'--import' '" + c.code + "' play --pictures");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "kvcheck: the code is refused: " + c.reason + "\n");
        EXPECT_EQ(files_of(play), before);
    }
}

TEST(ShareCommands, SharesNoLevelWithoutAWin) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    // One byte is no level, so number 13 fails although its file exists; number 14 has no file at
    // all.
    std::ofstream("play/uroven13.ur") << "x";
    const ProgramRun empty = kvcheck("--share 14 play");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.output, "play/uroven14.ur: there is no such file\nkvcheck: level 14 is not shared: no win was found\n");
    // Run again with standard error dropped: standard output must stay empty, so that whoever
    // redirects it never takes a message for a code.
    const ProgramRun walled = test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR +
                                                        "/tools/kvcheck' --share 13 play 2>/dev/null");
    EXPECT_EQ(walled.status, 1);
    EXPECT_EQ(walled.output, "");
}

TEST(ShareCommands, CarriesChangedPicturesAndWritesThemOnlyWhenAsked) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    std::string own_wall = file_text(content / "zed.obr");
    // Offset 20 is the low byte of the seventh pixel, since (20 - 8) / 2 = 6. The picture keeps
    // its size but differs from the bundled one, which is why the code carries it.
    own_wall[20] = '\x0c';
    std::ofstream("play/zed.obr", std::ios::binary | std::ios::trunc) << own_wall;
    const std::string code = shared_code(7, play);
    // This folder starts with the bundled picture and no levels, so the level still goes to 13 and
    // there is a picture to be replaced.
    fs::create_directory("other");
    fs::copy_file(content / "zed.obr", "other/zed.obr");
    // Without --pictures the level is written, the picture is only named and the file stays as it
    // was.
    const ProgramRun plain = kvcheck("--import " + code + " other");
    EXPECT_EQ(plain.output, "wrote other/uroven13.ur (level 13, shared as level 7)\n"
                            "left out the pictures the code carries (--pictures writes them): zed.obr\n");
    EXPECT_EQ(file_bytes("other/zed.obr"), file_bytes(content / "zed.obr"));
    // --pictures takes the pictures of a level imported before.
    const ProgramRun with_pictures = kvcheck("--import " + code + " other --pictures");
    EXPECT_EQ(with_pictures.output, "already stored as uroven13.ur; nothing written for it\n"
                                    "wrote other/zed.obr (the one it replaced is other/zed.obr.bak)\n");
    EXPECT_EQ(file_text("other/zed.obr"), own_wall);
    EXPECT_EQ(file_bytes("other/zed.obr.bak"), file_bytes(content / "zed.obr"));
    // A second replacement keeps the first backup too.
    std::ofstream("other/zed.obr", std::ios::binary | std::ios::trunc) << "mine";
    // The output does not matter here; the files tell. The first backup keeps the bundled picture
    // and the second takes the text "mine".
    kvcheck("--import " + code + " other --pictures");
    EXPECT_EQ(file_text("other/zed.obr.bak2"), "mine");
    EXPECT_EQ(file_bytes("other/zed.obr.bak"), file_bytes(content / "zed.obr"));
}

}  // namespace

namespace {

// A play directory with an own level 13 (level 7's cells) and the win of it as a recording.
struct OwnLevelRun {
    // Set before the constructor's body runs and relative to the current directory, so each test
    // must make its ScratchDirectory before this.
    fs::path play = bundled_play_directory("play");
    std::string code;
    // Copies level 7 to number 13, has kvcheck solve it into win13.rec, and then shares that
    // recording as a run code. The recording stays in the scratch directory, where the tests use
    // it again. EXPECT is used because gtest's ASSERT cannot return from a constructor; on a
    // failure code stays empty.
    OwnLevelRun() {
        fs::copy_file(play / "uroven7.ur", play / "uroven13.ur");
        const ProgramRun solution = test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR +
                                                              "/tools/kvcheck' --solution 13 play > win13.rec");
        EXPECT_EQ(solution.status, 0);
        const ProgramRun shared = kvcheck("--share-run win13.rec play --site " + std::string(site));
        EXPECT_EQ(shared.status, 0) << shared.output;
        const std::vector<std::string> lines = lines_of(shared.output);
        EXPECT_EQ(lines.size(), 2u);
        if (lines.size() == 2) {
            code = lines[0];
            EXPECT_EQ(lines[1], std::string(site) + "kvaplin.html#watch=" + code);
        }
    }
};

TEST(RunCodes, ReplayWhereTheirLevelIsMissingWithoutTouchingTheFiles) {
    const test_support::ScratchDirectory scratch;
    const OwnLevelRun run;
    // Holds only the bundled levels, so level 13 can come from nowhere but the code itself.
    const fs::path other = bundled_play_directory("other");
    // The link stands in the middle of a sentence, so the code has to be found inside other text.
    std::ofstream("run.txt") << "see http://localhost:8000/kvaplin.html#watch=" << run.code << "\n";
    const auto before = files_of(other);
    const ProgramRun replayed = kvcheck("--replay run.txt other");
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    // Winning level 13 takes the game on to level 14, which is where the replay ends.
    EXPECT_NE(replayed.output.find("run.txt: level 14, "), std::string::npos) << replayed.output;
    EXPECT_NE(replayed.output.find("the replay followed the recording to its end"), std::string::npos) << replayed.output;
    EXPECT_EQ(files_of(other), before);
    // The recording alone parts from itself there: level 13 is missing.
    EXPECT_EQ(kvcheck("--replay win13.rec other").status, 1);
}

// The player's own run replayed where it was made: the folder still holds the carried level,
// byte for byte, and the replay runs on it without a word about it and changes nothing.
TEST(RunCodes, ReplayInTheFolderThatStillHoldsTheirLevel) {
    const test_support::ScratchDirectory scratch;
    const OwnLevelRun run;
    std::ofstream("run.txt") << run.code << "\n";
    const auto before = files_of(run.play);
    const ProgramRun replayed = kvcheck("--replay run.txt play");
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("the replay followed the recording to its end"), std::string::npos) << replayed.output;
    // These words would show up in a remark about the carried files, and there is nothing to
    // remark on when the folder holds the same bytes.
    for (const char* word : {"differ", "missing", "new"}) {
        EXPECT_EQ(replayed.output.find(word), std::string::npos) << word << ": " << replayed.output;
    }
    EXPECT_EQ(files_of(run.play), before);
}

TEST(RunCodes, AreRefusedWithTheReason) {
    const test_support::ScratchDirectory scratch;
    const OwnLevelRun run;
    std::string changed = run.code;
    // Picks a letter other than the one there, so the code is sure to be damaged.
    changed[30] = changed[30] == 'Q' ? 'R' : 'Q';
    const std::string recording = file_text("win13.rec");
    // A real level, but not the one that was played: put under the name uroven13.ur, it must be
    // caught by comparison with the recording.
    const std::string other_level = file_text(run.play / "uroven1.ur");
    struct Case {
        std::string name;
        std::string code;
        std::string reason;
    };
    // The codes built here are encoded afresh and have correct checksums, so they are refused for
    // their contents. The last reason is only a beginning, since the rest depends on where the
    // recording breaks off.
    const std::vector<Case> cases{
        {"one character changed", changed, "the run code is damaged (its checksum does not match)"},
        {"a level code", shared_code(1, run.play), "this is a level code, not a run code"},
        {"another level under the recorded name",
         sharing::encode_code({sharing::CodeKind::run, {{"run.rec", recording}, {"uroven13.ur", other_level}}}),
         "the run's files do not match: uroven13.ur is not the one it was recorded with"},
        {"no recording", sharing::encode_code({sharing::CodeKind::run, {{"uroven13.ur", other_level}}}),
         "the run code holds no recording"},
        {"a recording cut short",
         sharing::encode_code({sharing::CodeKind::run, {{"run.rec", recording.substr(0, recording.size() - 20)}}}),
         "the run code's recording is refused: "},
    };
    const fs::path other = bundled_play_directory("other");
    const auto before = files_of(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream("code.txt", std::ios::trunc) << c.code;
        const ProgramRun replayed = kvcheck("--replay code.txt other");
        // A refused run code ends with status 2.
        EXPECT_EQ(replayed.status, 2);
        // The file is given by its relative name, but the message shows the full path. Only the
        // start of the output is compared, which lets the last case leave its reason open.
        const std::string expected = "kvcheck: " + (scratch.path() / "code.txt").string() + ": " + c.reason;
        EXPECT_EQ(replayed.output.substr(0, expected.size()), expected);
        EXPECT_EQ(files_of(other), before);
    }
}

TEST(RunCodes, AreNotMadeWhenAPlayedFileHasChanged) {
    const test_support::ScratchDirectory scratch;
    const OwnLevelRun run;
    // Puts level 1 over the level that was played, after the recording was made. Sharing has to
    // notice, because a code made now would carry a level that does not fit the run.
    fs::copy_file(run.play / "uroven1.ur", run.play / "uroven13.ur", fs::copy_options::overwrite_existing);
    const ProgramRun shared = kvcheck("--share-run win13.rec play");
    EXPECT_EQ(shared.status, 1);
    EXPECT_EQ(shared.output, "kvcheck: the run is not shared: play/uroven13.ur has changed since the run was recorded\n");
}

}  // namespace

namespace {

TEST(ShareCommands, LeavesTheNumbersOfTheBundledLevelsFreeForThem) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    // Even in a folder without any level, an import without --as starts at 13; numbers 1 to 12 are
    // used only when asked for.
    fs::create_directory("empty");
    EXPECT_EQ(kvcheck("--import " + shared_code(3, play) + " empty").output,
              "wrote empty/uroven13.ur (level 13, shared as level 3)\n");
    EXPECT_EQ(kvcheck("--import " + own_code(3, 'a') + " empty --as 2").output,
              "wrote empty/uroven2.ur (level 2, shared as level 3)\n");
    // A code read from standard input, with the line break a pasted line has.
    std::ofstream("code.txt") << own_code(3, 'b') << "\n";
    // The dash stands for standard input. Number 13 was taken by the first import, so this one
    // goes to 14.
    EXPECT_EQ(kvcheck("--import - empty < code.txt").output, "wrote empty/uroven14.ur (level 14, shared as level 3)\n");
}

}  // namespace

namespace {

TEST(PackCodes, OfLevelsFourToEightComeBackByteForByteAfterTheLevelsThereAndOnlyOnce) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    const std::string pack = shared_code("4-8", play);
    EXPECT_TRUE(pack.starts_with("kvp1.")) << pack;
    fs::create_directory("friend");
    // Two levels already stand at 13 and 14, so the pack has to begin at 15. Each of its levels
    // moves up by 11: 4 becomes 15 and 8 becomes 19.
    fs::copy_file(content / "uroven1.ur", "friend/uroven13.ur");
    fs::copy_file(content / "uroven2.ur", "friend/uroven14.ur");
    const ProgramRun run = kvcheck("--import " + pack + " friend");
    EXPECT_EQ(run.status, 0) << run.output;
    std::string expected;
    for (int level = 4; level <= 8; ++level) {
        expected += "wrote friend/uroven" + std::to_string(level + 11) + ".ur (level " + std::to_string(level + 11) +
                    ", shared as level " + std::to_string(level) + ")\n";
    }
    EXPECT_EQ(run.output, expected);
    for (int level = 4; level <= 8; ++level) {
        EXPECT_EQ(file_bytes("friend/uroven" + std::to_string(level + 11) + ".ur"),
                  file_bytes(content / ("uroven" + std::to_string(level) + ".ur")))
            << level;
    }
    // The two levels that were there and the five of the pack.
    EXPECT_EQ(files_of("friend").size(), 7u);
    const auto once = files_of("friend");
    const ProgramRun again = kvcheck("--import " + pack + " friend");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, "already stored as uroven15.ur to uroven19.ur; nothing written for them\n");
    EXPECT_EQ(files_of("friend"), once);
    // A pack shared again with a level added at its end: only that level is written.
    fs::create_directory("growing");
    // Levels 4 to 7 fill 13 to 16. The longer pack then finds those four in place and adds only
    // level 8, at 17.
    EXPECT_EQ(kvcheck("--import " + shared_code("4-7", play) + " growing").status, 0);
    EXPECT_EQ(kvcheck("--import " + pack + " growing").output,
              "already stored as uroven13.ur to uroven16.ur\nwrote growing/uroven17.ur (level 17, shared as level 8)\n");
    EXPECT_EQ(file_bytes("growing/uroven17.ur"), file_bytes(content / "uroven8.ur"));
    EXPECT_EQ(files_of("growing").size(), 5u);
    // From a number asked for, every level of the pack must be free and of its kind.
    fs::create_directory("asked");
    // Starting at 6, level 4 goes to 6 and level 8 would go to 10, a bonus number, so the whole
    // pack is refused.
    EXPECT_EQ(kvcheck("--import " + pack + " asked --as 6").output,
              "kvcheck: the code is refused: the pack's level uroven8.ur is a level that is not a bonus level, and level "
              "10 is one (every tenth level is a bonus level)\n");
    std::ofstream("asked/uroven23.ur") << "x";
    // From 21 on the pack needs 21 to 25. One occupied number among them is enough to refuse all
    // five, and the folder keeps just the file put there by the test.
    EXPECT_EQ(kvcheck("--import " + pack + " asked --as 21").output,
              "kvcheck: the code is refused: uroven23.ur already holds a level; it is never replaced\n");
    EXPECT_EQ(files_of("asked").size(), 1u);
}

TEST(PackCodes, AreNotMadeOrTakenWithALevelThatCannotBeWonAndNameIt) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    std::string walled = file_text(content / "uroven1.ur");  // walls only: no start, no door
    // Each cell takes two bytes, so the loop moves by 2 and sets every cell to code 1, a wall.
    for (std::size_t at = 8; at < 8 + 4802; at += 2) walled.replace(at, 2, std::string("\1\0", 2));
    // The level that cannot be won stands between two that can, at 13 and 15, so the range fails
    // because of its middle level alone.
    fs::copy_file(content / "uroven7.ur", play / "uroven13.ur");
    std::ofstream("play/uroven14.ur", std::ios::binary) << walled;
    fs::copy_file(content / "uroven3.ur", play / "uroven15.ur");
    const ProgramRun shared = kvcheck("--share 13-15 play --site " + std::string(site));
    EXPECT_EQ(shared.status, 1);
    const std::vector<std::string> lines = lines_of(shared.output);
    // One line for each of the three levels and then the refusal: the search goes on to level 15
    // after level 14 has failed.
    ASSERT_EQ(lines.size(), 4u) << shared.output;
    EXPECT_EQ(lines[3], "kvcheck: levels 13 to 15 are not shared: no win was found for level 14");
    EXPECT_TRUE(lines[1].starts_with("level 14 ")) << lines[1];

    // Built directly, because --share does not make a pack with such a level. Level 4 in it can be
    // won, yet it must not be written when level 5 is refused.
    const std::string pack = sharing::encode_code(sharing::make_levels_code(
        {{{"uroven4.ur", file_text(content / "uroven4.ur")}, {"uroven5.ur", walled}}, {}}));
    const auto before = files_of(play);
    const ProgramRun imported = kvcheck("--import " + pack + " play");
    EXPECT_EQ(imported.status, 1);
    EXPECT_TRUE(imported.output.starts_with("kvcheck: the code is refused: a level of the pack cannot be won: level 5 "))
        << imported.output;
    EXPECT_EQ(files_of(play), before);
    // A range that runs backwards, starts at 0, goes past 99 or lacks an end is a mistake in the
    // command, reported with status 2 and not with the 1 of a level without a win.
    for (const char* range : {"15-13", "0-3", "13-100", "13-", "-13"}) {
        EXPECT_EQ(kvcheck("--share " + std::string(range) + " play").status, 2) << range;
    }
}

TEST(ShareCommands, WithoutASiteGiveTheCodeAndSayWhatALinkNeeds) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    // Standard error goes to a file of its own, which shows that the hint about --site stays out
    // of standard output. The missing site is no failure: the status is 0 and the code is the only
    // line.
    const ProgramRun run = test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR +
                                                     "/tools/kvcheck' --share 2 play 2>err.txt");
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = lines_of(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_TRUE(lines[0].starts_with("kvl1.")) << run.output;
    EXPECT_NE(file_text("err.txt").find("kvcheck: a link to it needs a site where the web edition is served: --site URL"),
              std::string::npos)
        << file_text("err.txt");
}

// A site given without its closing slash is the same folder: the link adds the slash before the
// page's name.
TEST(ShareCommands, ASiteWithoutItsClosingSlashGivesTheSameLink) {
    const test_support::ScratchDirectory scratch;
    const fs::path play = bundled_play_directory("play");
    // Drops the last character, the slash. The expected link below is still built from the full
    // site, so both spellings must lead to the same text.
    const std::string without_slash(site.substr(0, site.size() - 1));
    const ProgramRun run = test_support::run_command(std::string("'") + KVAPLIN_BINARY_DIR +
                                                     "/tools/kvcheck' --share 2 play --site " + without_slash + " 2>/dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = lines_of(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[1], std::string(site) + "kvaplin.html#play=" + lines[0]);
}

}  // namespace
