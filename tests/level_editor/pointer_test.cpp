// kvedit with the pointer and undo: the shared suite, and a drag that only moves the cursor.
#include "tests/level_editor/grid_pointer_tests.h"
#include "tests/level_editor/level_session.h"

namespace level_editor::test {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Kvedit, GridPointer, LevelEditorSession);

TEST_F(LevelEditorSession, ADragMovesTheCursorAlongAndPaintsNothing) {
    answer(start_answer);
    press(console::key::tab, 5);
    drag({{55, 55}, {255, 155}, {405, 5}});
    press(console::key::enter);
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.cursor_column(), 40);
    EXPECT_EQ(editor.cursor_row(), 0);
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 48; ++y) EXPECT_EQ(editor.grid()[x][y], x == 40 && y == 0 ? 5 : 0) << x << ", " << y;
    }
}

}  // namespace
}  // namespace level_editor::test
