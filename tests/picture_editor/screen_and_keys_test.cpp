// obredit's screen, its two modes and their keys.
#include <vector>

#include "tests/picture_editor/picture_session.h"

namespace picture_editor::test {
namespace {

namespace key = console::key;

TEST_F(PictureEditorSession, StartWithAnEmptyAnswer) {
    answer("");
    ASSERT_EQ(run_to_end(), 0);
    const console::Frame& screen = console.screen();
    EXPECT_EQ(text_at(screen, 8, 62, 6), " 0  0 ");
    EXPECT_EQ(text_at(screen, 8, 72, 6), " 0  0 ");
    EXPECT_EQ(editor.file_name(), "");
    EXPECT_EQ(editor.mode(), Mode::painting);
    // All black but the cursor, the frame and the separator.
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 48; ++y) EXPECT_EQ(cell_colour(screen, x, y), 0);
    }
    EXPECT_EQ(pixel(screen, 10, 10), 12);
    EXPECT_EQ(pixel(screen, 5, 0), 12);
    EXPECT_EQ(pixel(screen, 481, 240), 15);
    EXPECT_EQ(pixel(screen, 489, 19), 15);
    EXPECT_EQ(pixel(screen, 601, 61), 15);
    EXPECT_EQ(pixel(screen, 545, 40), 0);
}

TEST_F(PictureEditorSession, TabCyclesThroughAllColoursAndBackspaceWraps) {
    std::vector<int> colours_seen;
    host.set_sleep_observer([&](console::Instant) {
        if (colours_seen.empty() || colours_seen.back() != editor.current_code()) {
            colours_seen.push_back(editor.current_code());
        }
    });
    answer("");
    press(key::tab, 16);
    press(key::backspace);
    ASSERT_EQ(run_to_end(), 0);
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 15};
    EXPECT_EQ(colours_seen, expected);
    EXPECT_EQ(pixel(console.screen(), 545, 40), 15);
}

TEST_F(PictureEditorSession, PaintAndDelete) {
    answer("");
    press(key::tab, 5);
    press(key::enter);
    press(key::right);
    press(key::enter);
    press(key::del);
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.grid()[0][0], 5);
    EXPECT_EQ(editor.grid()[1][0], 0);
    EXPECT_EQ(editor.current_code(), 5);
    EXPECT_EQ(cell_colour(console.screen(), 0, 0), 5);
    EXPECT_EQ(cell_colour(console.screen(), 1, 0), 0);
    EXPECT_EQ(text_at(console.screen(), 8, 72, 6), " 0  5 ");
}

TEST_F(PictureEditorSession, RegionModeShowsTheCornerDot) {
    answer("");
    move_to(3, 2);
    press("S");
    press(key::right);
    press(key::up);
    host.set_idle_limit(1s);
    EXPECT_THROW(run(), console::HeadlessHost::ScriptEnded);
    EXPECT_EQ(editor.mode(), Mode::region);
    EXPECT_EQ(editor.cursor_column(), 4);
    EXPECT_EQ(editor.cursor_row(), 1);
    const console::Frame& screen = console.screen();
    // The dot at the bottom right gap point of cell (4, 1); the old dot and the cursor outline gone.
    EXPECT_EQ(pixel(screen, 50, 20), 14);
    EXPECT_EQ(pixel(screen, 40, 30), 0);
    EXPECT_EQ(pixel(screen, 35, 20), 0);
    EXPECT_EQ(pixel(screen, 30, 25), 0);
    EXPECT_EQ(text_at(screen, 8, 62, 6), " 4  1 ");
}

TEST_F(PictureEditorSession, SecondSKeepsRegionModeAndTheDot) {
    answer("");
    move_to(1, 0);
    press("s");
    press("s");
    host.set_idle_limit(1s);
    EXPECT_THROW(run(), console::HeadlessHost::ScriptEnded);
    EXPECT_EQ(editor.mode(), Mode::region);
    EXPECT_EQ(pixel(console.screen(), 20, 10), 14);
    EXPECT_EQ(pixel(console.screen(), 15, 0), 0);
}

TEST_F(PictureEditorSession, RegionModeIgnoresEndAndThePaintingKeys) {
    answer("");
    press("s");
    press(key::end);
    press(key::tab);
    press(key::backspace);
    press(key::del);
    press(key::left);
    press(key::up);
    host.set_idle_limit(1s);
    EXPECT_THROW(run(), console::HeadlessHost::ScriptEnded);
    EXPECT_EQ(editor.mode(), Mode::region);
    EXPECT_EQ(editor.current_code(), 0);
    EXPECT_EQ(editor.cursor_column(), 0);
    EXPECT_EQ(pixel(console.screen(), 545, 40), 0);
}

TEST_F(PictureEditorSession, EndAfterSavingEndsTheProgram) {
    answer("");
    press("s");
    press(key::end);
    press(key::enter);
    answer("");
    press(key::end);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(editor.mode(), Mode::painting);
}

TEST_F(PictureEditorSession, RegionCornerStopsAtTheEdges) {
    answer("");
    press("s");
    press(key::right, 50);
    press(key::down, 50);
    press(key::enter);
    answer("corner.obr");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.cursor_column(), 47);
    EXPECT_EQ(editor.cursor_row(), 47);
    EXPECT_EQ(std::filesystem::file_size("corner.obr"), 4810u);
}

TEST_F(PictureEditorSession, RowTenIsNeverBlanked) {
    // A later, shorter answer is typed over an earlier one; the rest of the earlier one stays.
    answer("longname.obr");
    save_as("ab");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(text_at(console.screen(), 10, 62, 13), "abngname.obr ");
    EXPECT_EQ(editor.file_name(), "ab");
}

}  // namespace
}  // namespace picture_editor::test
