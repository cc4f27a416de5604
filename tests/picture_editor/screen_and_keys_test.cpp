// obredit's screen, its two modes and their keys.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/level_editor/grid_editor_tests.h"
#include "tests/picture_editor/picture_session.h"

namespace level_editor::test {
INSTANTIATE_TYPED_TEST_SUITE_P(Obredit, GridEditor, picture_editor::test::PictureEditorSession);
}  // namespace level_editor::test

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

// Region mode after S: the corner dot follows the cursor, and a second S, End and the painting
// keys change nothing. Each script starts in painting mode on the empty picture.
struct Pixel {
    int x;
    int y;
    int colour;
};
struct RegionScript {
    const char* name;
    std::vector<std::string_view> keys;
    int column;
    int row;
    std::vector<Pixel> pixels;
    friend void PrintTo(const RegionScript& c, std::ostream* out) { *out << c.name; }
};

class RegionMode : public PictureEditorSession, public ::testing::WithParamInterface<RegionScript> {};

TEST_P(RegionMode, KeepsItsModeAndShowsTheCornerDot) {
    const RegionScript& c = GetParam();
    answer("");
    for (const std::string_view key : c.keys) press(key);
    host.set_idle_limit(1s);
    EXPECT_THROW(run(), console::HeadlessHost::ScriptEnded);
    EXPECT_EQ(editor.mode(), Mode::region);
    EXPECT_EQ(editor.cursor_column(), c.column);
    EXPECT_EQ(editor.cursor_row(), c.row);
    EXPECT_EQ(editor.current_code(), 0);
    for (const Pixel& p : c.pixels) EXPECT_EQ(pixel(console.screen(), p.x, p.y), p.colour) << p.x << ", " << p.y;
    EXPECT_EQ(text_at(console.screen(), 8, 62, 6), " " + std::to_string(c.column) + "  " + std::to_string(c.row) + " ");
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RegionMode,
    ::testing::Values(
        // The dot at the bottom right gap point of cell (4, 1); the old dot and the cursor
        // outline gone.
        RegionScript{"the_dot_follows_the_cursor",
                     {key::right, key::right, key::right, key::down, key::down, "S", key::right, key::up},
                     4,
                     1,
                     {{50, 20, 14}, {40, 30, 0}, {35, 20, 0}, {30, 25, 0}}},
        RegionScript{"a_second_s_keeps_the_mode_and_the_dot", {key::right, "s", "s"}, 1, 0, {{20, 10, 14}, {15, 0, 0}}},
        // No swatch is drawn and the cursor stays in cell (0, 0).
        RegionScript{"end_and_the_painting_keys_do_nothing",
                     {"s", key::end, key::tab, key::backspace, key::del, key::left, key::up},
                     0,
                     0,
                     {{545, 40, 0}, {10, 10, 14}}}),
    [](const auto& info) { return std::string(info.param.name); });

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
