// obredit's picture files: what it loads, and the rectangle it saves from region mode.
#include <filesystem>

#include "tests/picture_editor/picture_session.h"

namespace picture_editor::test {
namespace {

namespace key = console::key;

struct RegionCase {
    int cursor;  // column and row of the cursor cell
    std::size_t bytes;
};

// A full 49 x 49 picture is loaded; the cursor in region mode at (c, c) saves (c + 2) x (c + 2)
// pixels, header c + 1.
TEST(PictureEditorRegion, SavedSizeFollowsTheCursor) {
    // The size is 8 header bytes plus 2 for each of (c + 2) x (c + 2) pixels: cursor 8 gives 8 + 2
    // * 100 = 208. Cursor 47 is the last cell the cursor reaches, and its region takes in index
    // 48, the whole grid: 8 + 2 * 2401 = 4810.
    const RegionCase cases[] = {{0, 16}, {8, 208}, {23, 1258}, {47, 4810}};
    for (const RegionCase& region : cases) {
        SCOPED_TRACE("cursor at cell " + std::to_string(region.cursor));
        // A fresh directory keeps out.obr new in each case. A save over a longer file would keep
        // that file's length and upset the size check.
        const ScratchDirectory directory;
        write_bytes("full.obr", picture_file(48, 48, pattern));
        console::HeadlessHost host;
        console::Console console(host, "obredit");
        PictureEditor editor(console);
        host.type_after(5ms, "full.obr");
        host.press_after(5ms, std::string(key::enter));
        for (int i = 0; i < region.cursor; ++i) host.press_after(5ms, std::string(key::right));
        for (int i = 0; i < region.cursor; ++i) host.press_after(5ms, std::string(key::down));
        // The s key enters region mode, Enter there accepts the corner and brings up the name
        // prompt, and the Enter after the name saves.
        host.press_after(5ms, "s");
        host.press_after(5ms, std::string(key::enter));
        host.type_after(5ms, "out.obr");
        host.press_after(5ms, std::string(key::enter));
        host.press_after(5ms, std::string(key::end));
        ASSERT_EQ(console.run([&] { editor.run(); }), 0);

        // The header holds the highest indices, not counts, and the region reaches one cell beyond
        // the cursor, hence c + 1.
        const int size = region.cursor + 1;
        EXPECT_EQ(read_bytes("out.obr"), picture_file(size, size, pattern));
        EXPECT_EQ(std::filesystem::file_size("out.obr"), region.bytes);
        EXPECT_EQ(editor.mode(), Mode::painting);
    }
}

TEST_F(PictureEditorSession, SavesWhatWasPaintedWithTheRightHeader) {
    answer("");
    press(key::tab, 4);
    press(key::enter);          // (0, 0) red
    move_to(2, 1);
    press(key::backspace, 2);   // colour 2
    press(key::enter);          // (2, 1) green
    // Moving up after painting (2, 1) leaves that pixel in the row below the cursor. It is saved
    // only because the region goes one cell further.
    press(key::up);
    save_as("small.obr");       // cursor (2, 0): width 3, height 1
    ASSERT_EQ(run_to_end(), 0);

    const Bytes saved = read_bytes("small.obr");
    // Four columns of two pixels, two bytes each, after the header: 24 bytes.
    ASSERT_EQ(saved.size(), 8u + 2 * 4 * 2);
    EXPECT_EQ(float_at(saved, 0), 3.0f);
    EXPECT_EQ(float_at(saved, 4), 1.0f);
    EXPECT_EQ(int16_at(saved, pixel_offset(0, 0, 1)), 4);
    EXPECT_EQ(int16_at(saved, pixel_offset(2, 1, 1)), 2);
    // Comparing the whole file also shows that the six unpainted pixels were written as 0.
    EXPECT_EQ(saved, picture_file(3, 1, [](int x, int y) { return x == 0 && y == 0 ? 4 : x == 2 && y == 1 ? 2 : 0; }));
}

TEST_F(PictureEditorSession, SmallerSaveOverALargerFileKeepsItsLength) {
    const Bytes ten_by_ten = picture_file(9, 9, pattern);
    ASSERT_EQ(ten_by_ten.size(), 208u);
    write_bytes("tile.obr", ten_by_ten);
    answer("tile.obr");
    move_to(3, 3);
    save_as("tile.obr");
    ASSERT_EQ(run_to_end(), 0);

    const Bytes saved = read_bytes("tile.obr");
    ASSERT_EQ(saved.size(), 208u);
    const Bytes five_by_five = picture_file(4, 4, pattern);
    // The 5 x 5 picture takes 8 + 2 * 25 = 58 bytes, its header of 4 and 4 included. The 150 bytes
    // after it are left from the 10 x 10 picture, and the new header keeps a later load from
    // reading them.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 58), five_by_five);
    EXPECT_EQ(Bytes(saved.begin() + 58, saved.end()), Bytes(ten_by_ten.begin() + 58, ten_by_ten.end()));
}

TEST_F(PictureEditorSession, LoadsThePicturesOwnSize) {
    write_bytes("wide.obr", picture_file(3, 1, [](int, int) { return 9; }));
    answer("wide.obr");
    ASSERT_EQ(run_to_end(), 0);
    const console::Frame& screen = console.screen();
    // The loops run two cells past the picture on both sides, so a load that ignored the header
    // would show. Width 3 and height 1 are highest indices, which makes the picture 4 x 2.
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_EQ(editor.grid()[x][y], x <= 3 && y <= 1 ? 9 : 0);
            EXPECT_EQ(cell_colour(screen, x, y), x <= 3 && y <= 1 ? 9 : 0);
        }
    }
    // The first number is the colour under the cursor, here the loaded 9 at (0, 0).
    EXPECT_EQ(text_at(screen, 8, 72, 6), " 9  0 ");
}

TEST_F(PictureEditorSession, ShortFileLoadsBlackForTheMissingPixels) {
    Bytes cut = picture_file(4, 4, [](int, int) { return 6; });
    // Cuts the file at byte 18, after the header and the five pixels of column 0. The checks take
    // the last pixel present, the first one missing and the far corner.
    cut.resize(pixel_offset(1, 0, 4));
    write_bytes("cut.obr", cut);
    answer("cut.obr");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.grid()[0][4], 6);
    EXPECT_EQ(editor.grid()[1][0], 0);
    EXPECT_EQ(editor.grid()[4][4], 0);
}

// A highest index of -1 means there is no column at all, so the 7 in the file reaches no cell.
// Unlike a size that is too large, this does not end the program with an error.
TEST_F(PictureEditorSession, NegativeSizeLoadsNoPixel) {
    Bytes negative;
    put_float(negative, -1.0f);
    put_float(negative, 5.0f);
    put_int16(negative, 7);
    write_bytes("negative.obr", negative);
    answer("negative.obr");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.grid(), editor_common::Grid{});
}

TEST_F(PictureEditorSession, MissingFileIsCreatedEmpty) {
    answer("new.obr");
    ASSERT_EQ(run_to_end(), 0);
    ASSERT_TRUE(std::filesystem::exists("new.obr"));
    EXPECT_EQ(std::filesystem::file_size("new.obr"), 0u);
    EXPECT_EQ(editor.grid(), editor_common::Grid{});
}

struct OversizeCase {
    float width;
    float height;
};

// A header beyond the grid's last index 48 ends the program before any pixel is drawn.
TEST(PictureEditorLoad, OversizedHeaderIsRefusedBeforeAnyPixel) {
    // 49 is the first index past the grid, tried in each direction alone, and 1e30 is more than an
    // int can hold.
    const OversizeCase cases[] = {{49, 0}, {0, 49}, {100, 100}, {1e30f, 2}};
    for (const OversizeCase& size : cases) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const ScratchDirectory directory;
        Bytes big;
        put_float(big, size.width);
        put_float(big, size.height);
        // Sixty pixels are enough for the 50 that a header of 49 and 0 asks for, so the refusal
        // comes from the size and not from missing data. Colour 12 would stand out against the
        // black grid if a pixel got through.
        for (int i = 0; i < 60; ++i) put_int16(big, 12);
        write_bytes("big.obr", big);
        console::HeadlessHost host;
        console::Console console(host, "obredit");
        PictureEditor editor(console);
        host.type_after(5ms, "big.obr");
        host.press_after(5ms, std::string(key::enter));
        host.press_after(2s, "x");  // for the end prompt
        ::testing::internal::CaptureStderr();
        const int status = console.run([&] { editor.run(); });
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_NE(report.find("Subscript out of range"), std::string::npos) << report;
        EXPECT_EQ(editor.grid(), editor_common::Grid{});
        EXPECT_EQ(cell_colour(console.screen(), 0, 0), 0);
        EXPECT_EQ(cell_colour(console.screen(), 0, 1), 0);
    }
}

TEST_F(PictureEditorSession, FileNameIsUsedExactlyAsTyped) {
    // The directory has to exist first, as saving does not create one.
    std::filesystem::create_directory("sub");
    write_bytes("sub/pic", picture_file(1, 1, [](int, int) { return 3; }));
    answer("sub/pic");
    move_to(1, 1);
    save_as("sub/copy");
    // This moves on from (1, 1), where the last save left the cursor, to (1, 2). The region then
    // has width 2 and height 3, and the pixels outside the loaded 2 x 2 picture are black.
    move_to(0, 1);
    save_as("./sub/../sub/copy2.OBR");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.grid()[1][1], 3);
    EXPECT_EQ(read_bytes("sub/copy"), picture_file(2, 2, [](int x, int y) { return x <= 1 && y <= 1 ? 3 : 0; }));
    EXPECT_EQ(read_bytes("sub/copy2.OBR"), picture_file(2, 3, [](int x, int y) { return x <= 1 && y <= 1 ? 3 : 0; }));
    // No extension is added to a name typed without one.
    EXPECT_FALSE(std::filesystem::exists("sub/copy.obr"));
}

TEST_F(PictureEditorSession, EmptyNameAtSavingWritesNothing) {
    answer("");
    press(key::tab);
    press(key::enter);
    save_as("");
    // Tab does nothing in region mode, so the 2 found at (1, 0) shows that the empty name ended
    // that mode: the code went from 1 to 2 before Enter painted.
    press(key::tab);
    press(key::right);
    press(key::enter);
    ASSERT_EQ(run_to_end(), 0);
    // Neither empty answer, at the start or at saving, creates a file.
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
    // Back in painting mode: the second Enter painted.
    EXPECT_EQ(editor.mode(), Mode::painting);
    EXPECT_EQ(editor.grid()[1][0], 2);
}

TEST_F(PictureEditorSession, MissingDirectoryEndsWithTheReport) {
    answer("");
    // The name is accepted at the prompt, and the save fails because the directory is not there.
    // The error ends the program with status 1 instead of asking for another name.
    save_as("no/such/dir.obr");
    host.press_after(2s, "x");  // for the end prompt
    ::testing::internal::CaptureStderr();
    const int status = run();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(report.find("Path not found"), std::string::npos) << report;
    EXPECT_NE(report.find("OBREDIT"), std::string::npos) << report;
}

}  // namespace
}  // namespace picture_editor::test
