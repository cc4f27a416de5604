// kvedit's screen and its painting keys.
#include <vector>

#include "tests/level_editor/level_session.h"

namespace level_editor::test {
namespace {

namespace key = console::key;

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

TEST_F(LevelEditorSession, TabCyclesThroughAllCodesAndBackspaceWraps) {
    std::vector<int> codes_seen;
    host.set_sleep_observer([&](console::Instant) {
        if (codes_seen.empty() || codes_seen.back() != editor.current_code()) {
            codes_seen.push_back(editor.current_code());
        }
    });
    answer("1");
    press(key::tab, 16);
    press(key::backspace);
    ASSERT_EQ(run_to_end(), 0);
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 15};
    EXPECT_EQ(codes_seen, expected);
    EXPECT_EQ(pixel(console.screen(), 490, 20), 15);
    EXPECT_EQ(pixel(console.screen(), 600, 60), 15);
    EXPECT_EQ(text_at(console.screen(), 8, 72, 7), " 0  15 ");
}

TEST_F(LevelEditorSession, DeletePaintsEmptyAndKeepsTheCurrentCode) {
    Grid cells{};
    cells[0][0] = 7;
    write_bytes("uroven1.ur", level_file(cells, ""));
    answer("1");
    press(key::tab, 3);
    press(key::del);
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.grid()[0][0], 0);
    EXPECT_EQ(editor.current_code(), 3);
    EXPECT_EQ(cell_colour(console.screen(), 0, 0), 0);
    EXPECT_EQ(pixel(console.screen(), 545, 40), 3);
    EXPECT_EQ(text_at(console.screen(), 8, 72, 6), " 0  3 ");
}

TEST_F(LevelEditorSession, CursorStopsAtTheEdges) {
    answer("1");
    press(key::left);
    press(key::up);
    press(key::right, 50);
    press(key::down, 50);
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.cursor_column(), 47);
    EXPECT_EQ(editor.cursor_row(), 47);
    const console::Frame& screen = console.screen();
    EXPECT_EQ(text_at(screen, 8, 62, 8), " 47  47 ");
    // The outline of cell (47, 47) runs from (470, 470) to (480, 480); its bottom edge lies off
    // the screen. The old outline at the top left is gone.
    EXPECT_EQ(pixel(screen, 470, 470), 12);
    EXPECT_EQ(pixel(screen, 480, 470), 12);
    EXPECT_EQ(pixel(screen, 480, 479), 12);
    EXPECT_EQ(pixel(screen, 470, 479), 12);
    EXPECT_EQ(pixel(screen, 475, 479), 0);
    EXPECT_EQ(pixel(screen, 5, 0), 0);
    EXPECT_EQ(pixel(screen, 0, 5), 0);
}

TEST_F(LevelEditorSession, LeftAndUpAtTheEdgeDoNothing) {
    answer("1");
    press(key::right);
    press(key::left);
    press(key::left);
    press(key::down);
    press(key::up);
    press(key::up);
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.cursor_column(), 0);
    EXPECT_EQ(editor.cursor_row(), 0);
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
