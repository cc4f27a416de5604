// kvedit's screen and its painting keys.
#include <vector>

#include "tests/level_editor/grid_editor_tests.h"
#include "tests/level_editor/level_session.h"

namespace level_editor::test {
namespace {

namespace key = console::key;

INSTANTIATE_TYPED_TEST_SUITE_P(Kvedit, GridEditor, LevelEditorSession);

TEST_F(LevelEditorSession, StartScreen) {
    Grid cells{};
    cells[0][0] = 5;
    cells[3][2] = 12;
    write_bytes("uroven1.ur", level_file(cells, "start"));
    answer("1");
    ASSERT_EQ(run_to_end(), 0);
    const console::Frame& screen = console.screen();

    EXPECT_EQ(text_at(screen, 8, 62, 6), " 0  0 ");
    EXPECT_EQ(text_at(screen, 8, 72, 6), " 5  0 ");
    // The prompt and its answer are blanked.
    EXPECT_EQ(text_at(screen, 10, 62, 14), std::string(14, ' '));

    EXPECT_EQ(cell_colour(screen, 0, 0), 5);
    EXPECT_EQ(cell_colour(screen, 3, 2), 12);
    EXPECT_EQ(cell_colour(screen, 1, 0), 0);
    // Cell (3, 2) fills (31, 21)-(39, 29) and leaves the gaps around it black.
    EXPECT_EQ(pixel(screen, 31, 21), 12);
    EXPECT_EQ(pixel(screen, 39, 29), 12);
    EXPECT_EQ(pixel(screen, 30, 25), 0);
    EXPECT_EQ(pixel(screen, 40, 25), 0);

    // The cursor outline around cell (0, 0).
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(pixel(screen, i, 0), 12);
        EXPECT_EQ(pixel(screen, i, 10), 12);
        EXPECT_EQ(pixel(screen, 0, i), 12);
        EXPECT_EQ(pixel(screen, 10, i), 12);
    }
    // Separator line and swatch frame in white; the swatch itself is not drawn yet.
    EXPECT_EQ(pixel(screen, 481, 0), 15);
    EXPECT_EQ(pixel(screen, 481, 300), 15);
    EXPECT_EQ(pixel(screen, 481, 479), 15);
    EXPECT_EQ(pixel(screen, 489, 19), 15);
    EXPECT_EQ(pixel(screen, 601, 61), 15);
    EXPECT_EQ(pixel(screen, 545, 19), 15);
    EXPECT_EQ(pixel(screen, 489, 40), 15);
    EXPECT_EQ(pixel(screen, 545, 40), 0);
}

TEST_F(LevelEditorSession, StatusLineIsRewrittenInPlace) {
    answer("1");
    press(key::right, 10);
    press(key::left);
    ASSERT_EQ(run_to_end(), 0);
    // " 10  0 " followed by " 9  0 ": the last blank of the longer text stays.
    EXPECT_EQ(text_at(console.screen(), 8, 62, 7), " 9  0  ");
    EXPECT_EQ(editor.cursor_column(), 9);
}

TEST_F(LevelEditorSession, OtherKeysAreIgnored) {
    answer("1");
    type("xq1 ");
    press(key::home);
    press(key::page_down);
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.cursor_column(), 0);
    EXPECT_EQ(editor.current_code(), 0);
    EXPECT_EQ(editor.grid(), Grid{});
}

TEST_F(LevelEditorSession, LongAnswersLeaveTheirTailsOnTheScreen) {
    // "Uroven:" fills columns 62 to 68 and the 14 blanks reach column 75, so a level number answer
    // stays visible from its 8th character on. "Text:" fills columns 62 to 66 and the 18 blanks
    // reach column 79: a title stays visible from its 14th character on, wrapping into row 11.
    answer("0000000000005");
    save("abcdefghijklmnopqr", "5");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(text_at(console.screen(), 10, 62, 19), std::string(18, ' ') + "n");
    EXPECT_EQ(text_at(console.screen(), 11, 1, 5), "opqr ");
    EXPECT_EQ(editor.level_number_text(), "5");
}

TEST_F(LevelEditorSession, LongLevelNumberAnswerStaysFromItsEighthCharacter) {
    answer("0000000000007");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.level_number_text(), "0000000000007");
    EXPECT_EQ(text_at(console.screen(), 10, 62, 19), std::string(14, ' ') + "00000");
}

}  // namespace
}  // namespace level_editor::test
