// Level and picture files that no editor writes, handed to the game and to both editors: empty,
// cut short, oversize, NaN or negative in the header, full of codes outside 0 to 15, far longer
// than their header says, or a directory in the file's place. Each program either goes on (and
// ends normally from its keys) or ends with the console's report of the expected message; it
// never crashes, never hangs, and the editors save a sound file afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/errors/errors.h"
#include "console/hosts/headless/headless_host.h"
#include "console/keys/keys.h"
#include "game/game.h"
#include "level_editor/level_editor.h"
#include "picture_editor/picture_editor.h"
#include "tests/level_editor/editor_fixture.h"

namespace robustness {
namespace {

using namespace std::chrono_literals;
using level_editor::test::Bytes;
using level_editor::test::put_float;
using level_editor::test::put_int16;
using level_editor::test::read_bytes;
using level_editor::test::ScratchDirectory;
using level_editor::test::write_bytes;
namespace key = console::key;
namespace fs = std::filesystem;

// A quiet NaN compares false with every number, so a header holding it passes a test of the form
// width > room, while infinity fails that test for any finite room. The lists below use both for
// that reason.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// A file with the header values given, then `cells` 16-bit values of `code`, then `tail` bytes.
Bytes file_with(float width, float height, std::size_t cells, std::int16_t code, std::size_t tail = 0) {
    Bytes bytes;
    put_float(bytes, width);
    put_float(bytes, height);
    for (std::size_t i = 0; i < cells; ++i) put_int16(bytes, code);
    bytes.insert(bytes.end(), tail, 0x41);
    return bytes;
}

// With the 8 header bytes these 2401 two-byte values end at offset 4810, where the 16-byte title
// begins; a level file with its title is 4826 bytes long.
constexpr std::size_t level_cells = 49 * 49;
constexpr std::size_t tile_pixels = 10 * 10;

// One bad file. `directory` puts a directory in the file's place instead of bytes.
struct BadFile {
    const char* name;
    // Stays empty for a directory case, so oversize() answers false for it and the directory's
    // expected message is not overwritten.
    Bytes bytes;
    bool directory = false;
};

// Unless a case is about the codes, they are valid, so that each file is bad in one respect. Most
// of the full-length cases stop at offset 4810 and so have no title at all; "title cut short" adds
// a single byte of it. In the megabyte case the first 16 bytes of the tail fall where the title
// belongs and the rest lies beyond it.
std::vector<BadFile> bad_level_files() {
    return {
        {"empty", {}},
        {"header cut in the width", {0x00, 0x00, 0x40}},
        {"header cut in the height", {0x00, 0x00, 0x40, 0x42, 0x00, 0x00}},
        {"cells cut short", file_with(48, 48, 100, 1)},
        {"title cut short", [] { Bytes b = file_with(48, 48, level_cells, 1); b.push_back('x'); return b; }()},
        {"width beyond the map", file_with(51, 48, level_cells, 1)},
        {"height beyond the map", file_with(48, 60, level_cells, 1)},
        {"huge header", file_with(1e30f, 1e30f, 16, 1)},
        {"infinite header", file_with(infinity, 2, 16, 1)},
        {"NaN header", file_with(nan, nan, level_cells, 1)},
        {"NaN width", file_with(nan, 48, level_cells, 1)},
        {"negative header", file_with(-1, -48, level_cells, 1)},
        {"negative width", file_with(-3, 48, level_cells, 1)},
        {"fractional header", file_with(47.75f, 47.5f, level_cells, 1)},
        {"codes 16", file_with(48, 48, level_cells, 16)},
        {"codes -1", file_with(48, 48, level_cells, -1)},
        {"codes 32767", file_with(48, 48, level_cells, 32767)},
        {"codes -32768", file_with(48, 48, level_cells, -32768)},
        {"a megabyte after the title", file_with(48, 48, level_cells, 0, 1 << 20)},
        {"a directory", {}, true},
    };
}

// The same kinds of damage as for levels, around a 9 by 9 header. Colours -1 and -2 are separate
// cases because the game's life icon accepts the first and refuses the second, as the game test
// below works out.
std::vector<BadFile> bad_picture_files() {
    return {
        {"empty", {}},
        {"header cut in the width", {0x00, 0x00, 0x10}},
        {"header cut in the height", {0x00, 0x00, 0x10, 0x41, 0x00}},
        {"pixels cut short", file_with(9, 9, 7, 4)},
        {"width beyond the buffer", file_with(51, 9, tile_pixels, 4)},
        {"height beyond the buffer", file_with(9, 100, tile_pixels, 4)},
        {"huge header", file_with(1e30f, 1e30f, 16, 4)},
        {"infinite header", file_with(2, infinity, 16, 4)},
        {"NaN header", file_with(nan, nan, tile_pixels, 4)},
        {"NaN height", file_with(9, nan, tile_pixels, 4)},
        {"negative header", file_with(-1, -9, tile_pixels, 4)},
        {"negative height", file_with(9, -2, tile_pixels, 4)},
        {"fractional header", file_with(8.5f, 8.75f, tile_pixels, 4)},
        {"colours 16", file_with(9, 9, tile_pixels, 16)},
        {"colours -1", file_with(9, 9, tile_pixels, -1)},
        {"colours -2", file_with(9, 9, tile_pixels, -2)},
        {"colours 32767", file_with(9, 9, tile_pixels, 32767)},
        {"colours -32768", file_with(9, 9, tile_pixels, -32768)},
        {"a megabyte after the pixels", file_with(9, 9, tile_pixels, 4, 1 << 20)},
        {"a directory", {}, true},
    };
}

// The caller must make sure that `name` is free when the case is a directory, since a directory
// cannot be created over an existing file.
void put_file(const std::string& name, const BadFile& file) {
    if (file.directory) {
        fs::create_directory(name);
    } else {
        write_bytes(name, file.bytes);
    }
}

// Tells whether the header asks for an index above `room`. A file under 8 bytes has no complete
// header to read and counts as fitting, and so do negative and NaN values, because the comparison
// is false for them. With room 50, a width of 51 or 1e30 is oversize and one of 47.75 is not.
bool oversize(const Bytes& bytes, float room) {
    if (bytes.size() < 8) return false;
    const float width = level_editor::test::float_at(bytes, 0);
    const float height = level_editor::test::float_at(bytes, 4);
    return width > room || height > room;
}

// How a run ended.
struct Outcome {
    int status = 0;
    std::string errors;  // what the program wrote to standard error
    // Needed beside the status, which keeps its initial 0 when the script ends early and would
    // otherwise look like a normal end.
    bool ran_out_of_keys = false;
};

// Runs the program under the console and gathers how it ended. The keys must already be queued on
// the host, since nothing is added once the run has begun.
Outcome run(console::HeadlessHost& host, console::Console& console, const std::function<void()>& program) {
    host.set_idle_limit(20s);
    Outcome outcome;
    ::testing::internal::CaptureStderr();
    // ScriptEnded is caught here so that the capture of standard error begun above is also ended
    // on that path; otherwise the next run would start a capture while one is still active.
    try {
        outcome.status = console.run(program);
    } catch (const console::HeadlessHost::ScriptEnded&) {
        outcome.ran_out_of_keys = true;
    }
    outcome.errors = ::testing::internal::GetCapturedStderr();
    return outcome;
}

// Either a normal end (status 0, nothing on standard error) or the report of `message`.
void expect_outcome(const Outcome& outcome, std::string_view message) {
    EXPECT_FALSE(outcome.ran_out_of_keys) << "the program still waited when the keys ran out";
    if (message.empty()) {
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
    } else {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.errors.find(std::string(message) + " in module"), std::string::npos) << outcome.errors;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    }
}

// The game: the menu, play with a few steps, a jump and the map, then "Konec". An end screen or a
// report takes the keys that are left instead. Spare keys at the end answer an end prompt.
Outcome play_game() {
    // The console is built on the host and the game on the console, so this order of declaration
    // makes each one go before the object it refers to.
    console::HeadlessHost host;
    console::Console console(host, "kvaplin");
    game::Game game(console);
    host.press_after(100ms, std::string(key::enter));
    host.press_after(2s, std::string(key::right));
    host.press_after(300ms, std::string(key::up));
    host.press_after(1500ms, std::string(key::left));
    host.press_after(300ms, std::string(key::tab));
    host.press_after(300ms, std::string(key::enter));
    host.press_after(300ms, std::string(key::escape));
    host.press_after(300ms, std::string(key::down));
    host.press_after(300ms, std::string(key::down));
    host.press_after(300ms, std::string(key::enter));
    host.press_after(2s, "x");
    host.press_after(2s, "x");
    return run(host, console, [&] { game.run(); });
}

// A small level that the game can play: a floor, the figure, a coin.
void write_good_level() {
    Bytes bytes;
    put_float(bytes, 48);
    put_float(bytes, 48);
    for (int x = 0; x < 49; ++x) {
        for (int y = 0; y < 49; ++y) {
            // The conditional applies to the whole chain of ||, giving code 1 to row 11 and to
            // columns 0 and 47. The two lines after it overwrite single cells: (5, 10), directly
            // above the floor, becomes 2 and (20, 5) becomes 4.
            std::int16_t code = y == 11 || x == 0 || x == 47 ? 1 : 0;
            if (x == 5 && y == 10) code = 2;
            if (x == 20 && y == 5) code = 4;
            put_int16(bytes, code);
        }
    }
    // Padded with blanks to exactly 16 characters, which brings the file to its full 4826 bytes.
    const std::string title = "good level      ";
    bytes.insert(bytes.end(), title.begin(), title.end());
    write_bytes("uroven1.ur", bytes);
}

const char* const picture_names[] = {"zed.obr", "cil.obr", "bod.obr",  "ohen.obr", "hop.obr",
                                     "hopz.obr", "lek.obr", "man.obr", "man1.obr", "ziv.obr"};

void write_good_pictures() {
    for (const char* name : picture_names) {
        // The highest index is 24 for the two man pictures and ziv.obr, giving 25 * 25 = 625
        // pixels, and 9 for the others, giving 100.
        const int last = std::string(name).starts_with("man") || std::string(name) == "ziv.obr" ? 24 : 9;
        write_bytes(name, file_with(static_cast<float>(last), static_cast<float>(last),
                                    static_cast<std::size_t>((last + 1) * (last + 1)), 7));
    }
}

TEST(GameWithABadLevelFile, GoesOnOrReports) {
    for (const BadFile& file : bad_level_files()) {
        SCOPED_TRACE(file.name);
        // Each case gets its own directory, made before any file is written, so that no file of
        // one case is left for the next.
        const ScratchDirectory directory;
        write_good_pictures();
        put_file("uroven1.ur", file);
        std::string expected;
        if (file.directory) expected = console::message::path_file_access_error;
        // Cannot clash with the line above, because a directory case has no bytes. What remains,
        // such as cut files, NaN or negative headers and codes out of range, is expected to end
        // normally.
        if (oversize(file.bytes, 50)) expected = console::message::subscript_out_of_range;
        expect_outcome(play_game(), expected);
        // A directory has no bytes to compare. For the rest, the game must leave the level as it
        // found it, whether it played on or reported.
        if (!file.directory) {
            EXPECT_EQ(read_bytes("uroven1.ur"), file.bytes) << "the game changed the level file";
        }
    }
}

TEST(GameWithABadPictureFile, GoesOnOrReports) {
    // The wall is drawn with boxes, the life icon pixel by pixel, where colours below -1 are refused.
    for (const char* picture : {"zed.obr", "man1.obr", "ziv.obr"}) {
        for (const BadFile& file : bad_picture_files()) {
            SCOPED_TRACE(std::string(picture) + ": " + file.name);
            const ScratchDirectory directory;
            write_good_level();
            write_good_pictures();
            // The good picture of this name has just been written and must go first, or the
            // directory case could not take its place.
            fs::remove(picture);
            put_file(picture, file);
            std::string expected;
            if (file.directory) expected = console::message::path_file_access_error;
            if (oversize(file.bytes, 50)) expected = console::message::subscript_out_of_range;
            // True when the header is complete, is followed by data and has two non-negative
            // numbers. The size test comes first because float_at and the int16_at below read at
            // offsets that a shorter file does not have.
            const bool reads_pixels = file.bytes.size() > 8 && !std::isnan(level_editor::test::float_at(file.bytes, 0)) &&
                                      !std::isnan(level_editor::test::float_at(file.bytes, 4)) &&
                                      level_editor::test::float_at(file.bytes, 0) >= 0 &&
                                      level_editor::test::float_at(file.bytes, 4) >= 0;
            // Looking at the first pixel is enough, since file_with repeats one code throughout.
            // For "colours -2" the file has 208 bytes, a 9 by 9 header and -2 at offset 8, so
            // ziv.obr must give the report, while the same file as zed.obr must end normally. With
            // "colours -1" both end normally.
            if (std::string(picture) == "ziv.obr" && expected.empty() && reads_pixels &&
                level_editor::test::int16_at(file.bytes, 8) < -1) {
                expected = console::message::illegal_function_call;
            }
            expect_outcome(play_game(), expected);
        }
    }
}

// kvedit loads level 1, paints one cell and saves it as level 1 again.
TEST(LevelEditorWithABadLevelFile, LoadsAndSavesASoundFileOrReports) {
    for (const BadFile& file : bad_level_files()) {
        SCOPED_TRACE(file.name);
        const ScratchDirectory directory;
        put_file("uroven1.ur", file);
        console::HeadlessHost host;
        console::Console console(host, "kvedit");
        level_editor::LevelEditor editor(console);
        // In order: the level number to load, a step right to cell (1, 0), a code chosen and
        // painted there, then S with the new title and the number to save under, and End to leave.
        // The last key answers the end prompt if a report comes up instead.
        host.type_after(50ms, "1");
        host.press_after(50ms, std::string(key::enter));
        host.press_after(50ms, std::string(key::right));
        host.press_after(50ms, std::string(key::tab));
        host.press_after(50ms, std::string(key::enter));
        host.press_after(50ms, "s");
        host.type_after(50ms, "fixed");
        host.press_after(50ms, std::string(key::enter));
        host.type_after(50ms, "1");
        host.press_after(50ms, std::string(key::enter));
        host.press_after(50ms, std::string(key::end));
        host.press_after(2s, "x");
        const Outcome outcome = run(host, console, [&] { editor.run(); });
        // Of all the bad levels, only the directory stops this editor. Even a header of 1e30 must
        // load and be replaced by a proper one, which is why oversize() is not consulted here.
        if (file.directory) {
            expect_outcome(outcome, console::message::path_file_access_error);
            continue;
        }
        expect_outcome(outcome, "");
        const Bytes saved = read_bytes("uroven1.ur");
        // Saving writes over the start of the file without shortening it: a file of 4810 bytes
        // grows to 4826, and the one with a megabyte behind it keeps its length. The check is an
        // ASSERT because the reads below rely on at least 4826 bytes.
        ASSERT_EQ(saved.size(), std::max<std::size_t>(file.bytes.size(), 4826));
        // The bytes 00 00 40 42 are 48 as a float, so both header values must be back at 48
        // whatever the bad file said.
        EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), (Bytes{0x00, 0x00, 0x40, 0x42, 0x00, 0x00, 0x40, 0x42}));
        // Column 0 takes the first 49 values, so cell (1, 0) starts at offset 8 + 98 = 106.
        EXPECT_EQ(level_editor::test::int16_at(saved, 8 + 2 * 49), 1) << "the painted cell (1, 0)";
        EXPECT_EQ(std::string(saved.begin() + 4810, saved.begin() + 4826), "fixed           ");
        // Given the size check above, this holds only when the original was itself longer than
        // 4826 bytes, so both ranges exist.
        if (saved.size() > 4826) {
            EXPECT_TRUE(std::equal(saved.begin() + 4826, saved.end(), file.bytes.begin() + 4826))
                << "the bytes after the title changed";
        }
    }
}

// obredit loads pic.obr and saves a 2 x 2 region of it under the same name.
TEST(PictureEditorWithABadPictureFile, LoadsAndSavesASoundFileOrReports) {
    for (const BadFile& file : bad_picture_files()) {
        SCOPED_TRACE(file.name);
        const ScratchDirectory directory;
        put_file("pic.obr", file);
        console::HeadlessHost host;
        console::Console console(host, "obredit");
        picture_editor::PictureEditor editor(console);
        // In order: the file to load, a colour chosen and painted at (0, 0), S for region mode,
        // Enter to accept the corner without moving it, the name to save under, and End.
        host.type_after(50ms, "pic.obr");
        host.press_after(50ms, std::string(key::enter));
        host.press_after(50ms, std::string(key::tab));
        host.press_after(50ms, std::string(key::enter));
        host.press_after(50ms, "s");
        host.press_after(50ms, std::string(key::enter));
        host.type_after(50ms, "pic.obr");
        host.press_after(50ms, std::string(key::enter));
        host.press_after(50ms, std::string(key::end));
        host.press_after(2s, "x");
        const Outcome outcome = run(host, console, [&] { editor.run(); });
        std::string expected;
        if (file.directory) expected = console::message::path_file_access_error;
        // The limit is 48 here, against 50 in the game's tests, since the picture has to fit the
        // editor's grid of 48 by 48 cells.
        if (oversize(file.bytes, 48)) expected = console::message::subscript_out_of_range;
        expect_outcome(outcome, expected);
        // A report ends the program while loading, so the save keys are never acted on and the
        // file must still hold its original bytes.
        if (!expected.empty()) {
            if (!file.directory) {
                EXPECT_EQ(read_bytes("pic.obr"), file.bytes) << "a refused file was changed";
            }
            continue;
        }
        const Bytes saved = read_bytes("pic.obr");
        ASSERT_GE(saved.size(), 16u);
        // Two by two pixels take 8 + 4 * 2 = 16 bytes. As with levels, a longer file keeps its
        // length, so a 208-byte picture stays at 208.
        EXPECT_EQ(saved.size(), std::max<std::size_t>(file.bytes.size(), 16));
        // The bytes 00 00 80 3f are 1 as a float, the highest index of a region two pixels wide
        // and high.
        EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), (Bytes{0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f}));
        EXPECT_EQ(level_editor::test::int16_at(saved, 8), 1) << "the painted pixel (0, 0)";
    }
}

}  // namespace
}  // namespace robustness
