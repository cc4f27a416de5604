// obredit with the pointer and undo: the shared suite, drags that paint, and region mode.
#include <set>
#include <utility>

#include "tests/level_editor/grid_pointer_tests.h"
#include "tests/picture_editor/picture_session.h"

namespace picture_editor::test {
namespace {

namespace key = console::key;
namespace script = level_editor::test;
using Kind = console::PointerEvent::Kind;

INSTANTIATE_TYPED_TEST_SUITE_P(Obredit, GridPointer, PictureEditorSession);

console::Frame screen_after(const level_editor::test::Inputs& inputs) {
    return level_editor::test::screen_after<PictureEditor>(PictureEditorSession::start_answer, inputs);
}

// The middle of cell (column, row) on the screen.
std::pair<int, int> centre(int column, int row) { return {10 * column + 5, 10 * row + 5}; }

using Cells = std::set<std::pair<int, int>>;

Cells painted(const editor_common::Grid& grid) {
    Cells cells;
    for (int x = 0; x < editor_common::grid_size; ++x) {
        for (int y = 0; y < editor_common::grid_size; ++y) {
            if (grid[x][y] != 0) cells.emplace(x, y);
        }
    }
    return cells;
}

TEST_F(PictureEditorSession, ADragPaintsExactlyTheCellsOfItsLines) {
    // From (5, 5) diagonally to (20, 20), then straight right to (40, 20), then down off the
    // screen's grid, where it goes on along row 47: one move event per corner.
    answer(start_answer);
    press(key::tab, 9);
    drag({centre(5, 5), centre(20, 20), centre(40, 20), {405, 479}, {405, 700}});
    ASSERT_EQ(run_to_end(), 0);
    Cells expected;
    for (int i = 0; i <= 15; ++i) expected.emplace(5 + i, 5 + i);
    for (int i = 0; i <= 20; ++i) expected.emplace(20 + i, 20);
    for (int row = 20; row <= 47; ++row) expected.emplace(40, row);
    EXPECT_EQ(painted(editor.grid()), expected);
    for (const auto& [x, y] : expected) EXPECT_EQ(cell_colour(console.screen(), x, y), 9) << x << ", " << y;
    EXPECT_EQ(cell_colour(console.screen(), 6, 5), 0);
    EXPECT_EQ(editor.cursor_column(), 40);
    EXPECT_EQ(editor.cursor_row(), 47);
}

TEST_F(PictureEditorSession, AFastDragLeavesNoGap) {
    // One move across 47 columns and 10 rows: one cell in every column, each touching the one
    // before at a side or a corner.
    answer(start_answer);
    press(key::tab);
    drag({centre(0, 0), centre(47, 10)});
    ASSERT_EQ(run_to_end(), 0);
    const Cells cells = painted(editor.grid());
    ASSERT_EQ(cells.size(), 48u);
    int previous_row = 0;
    for (int column = 0; column <= 47; ++column) {
        int found = -1;
        for (int row = 0; row < editor_common::grid_size; ++row) {
            if (cells.count({column, row}) != 0) found = row;
        }
        ASSERT_GE(found, 0) << column;
        EXPECT_LE(found - previous_row, 1) << column;
        EXPECT_GE(found, previous_row) << column;
        previous_row = found;
    }
    EXPECT_EQ(previous_row, 10);
    EXPECT_TRUE(cells.count({0, 0}) != 0);
}

TEST_F(PictureEditorSession, APressWithinOneCellPaintsNothingAndTheSecondaryButtonErases) {
    answer(start_answer);
    press(key::tab, 3);
    // A press with moves inside its own cell is a click.
    pointer(host, Kind::press, 101, 101);
    pointer(host, Kind::move, 108, 104);
    pointer(host, Kind::release, 109, 109);
    drag({centre(0, 1), centre(4, 1)});
    // The secondary button paints 0, as Delete does.
    pointer(host, Kind::press, 25, 15, true);
    pointer(host, Kind::move, 35, 15, true);
    pointer(host, Kind::release, 35, 15, true);
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(painted(editor.grid()), (Cells{{0, 1}, {1, 1}, {4, 1}}));
    EXPECT_EQ(editor.current_code(), 3);
}

TEST_F(PictureEditorSession, UndoTakesBackAWholeDragAndRedoMakesItAgain) {
    const auto before = [](auto& host) {
        script::press(host, key::tab, 5);
        script::click(host, 125, 125);  // the cursor at (12, 12)
    };
    const auto with_drag = [&](auto& host) {
        before(host);
        script::drag(host, {centre(15, 15), centre(30, 30), centre(30, 40)});
    };
    EXPECT_EQ(screen_after([&](auto& host) {
        with_drag(host);
        script::press(host, script::undo);
    }), screen_after(before));
    EXPECT_EQ(screen_after([&](auto& host) {
        with_drag(host);
        script::press(host, script::undo);
        script::press(host, script::redo);
    }), screen_after(with_drag));
}

TEST_F(PictureEditorSession, InRegionModeThePointerMovesTheCornerDotAndTheSwatchIsDeaf) {
    answer(start_answer);
    press("s");
    click(445, 85);                          // the corner dot at cell (44, 8)
    drag({centre(30, 30), centre(8, 8)});    // ends at cell (8, 8), painting nothing
    click(590, 40);                          // no Tab in region mode
    press(key::enter);
    answer("tile.obr");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.mode(), Mode::painting);
    EXPECT_EQ(editor.current_code(), 0);
    EXPECT_TRUE(painted(editor.grid()).empty());
    // A 10 x 10 picture: width and height 9.
    EXPECT_EQ(read_bytes("tile.obr").size(), 208u);
}

TEST_F(PictureEditorSession, UndoWaitsInRegionMode) {
    answer(start_answer);
    press(key::tab);
    press(key::enter);
    press("s");
    press(script::undo);
    press(key::enter);
    answer("");
    ASSERT_EQ(run_to_end(), 0);
    EXPECT_EQ(editor.grid()[0][0], 1);
}

}  // namespace
}  // namespace picture_editor::test
