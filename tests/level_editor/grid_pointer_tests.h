#pragma once
// The pointer and undo in both grid editors, as one typed test suite: a click on the grid moves the
// cursor exactly as the arrow keys would, a click on the swatch steps the code, and Ctrl+Z / Ctrl+Y
// take back and make again whole steps. Where the expected screen is "as the keys would have left
// it", it is the screen of a second run of the same editor given those keys.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/level_editor/editor_fixture.h"

namespace level_editor::test {

inline constexpr std::string_view undo = "\x1a";  // Ctrl+Z
inline constexpr std::string_view redo = "\x19";  // Ctrl+Y (and Ctrl+Shift+Z)

using Inputs = std::function<void(console::HeadlessHost&)>;

// Moves the cursor from (0, 0) to cell (column, row) with the arrow keys.
inline void walk_to(console::HeadlessHost& host, int column, int row) {
    press(host, console::key::right, column);
    press(host, console::key::down, row);
}

// The screen that a run of `Editor` ends with, given `inputs` after `start_answer`.
template <typename Editor>
console::Frame screen_after(std::string_view start_answer, const Inputs& inputs) {
    console::HeadlessHost host;
    console::Console console(host, "editor");
    Editor editor(console);
    host.type_after(5ms, start_answer);
    press(host, console::key::enter);
    inputs(host);
    press(host, console::key::end);
    EXPECT_EQ(console.run([&] { editor.run(); }), 0);
    return console.screen();
}

template <typename Session>
class GridPointer : public Session {
protected:
    void start() { this->answer(Session::start_answer); }
    const console::Frame& screen() const { return this->console.screen(); }

    // Runs this test's editor with `inputs` after the first answer, to the end.
    void run_with(const Inputs& inputs) {
        start();
        inputs(this->host);
        ASSERT_EQ(this->run_to_end(), 0);
    }

    // The screen that another run of the editor ends with, given `inputs` after the first answer.
    static console::Frame screen_after(const Inputs& inputs) {
        return test::screen_after<typename Session::EditorType>(Session::start_answer, inputs);
    }
};

TYPED_TEST_SUITE_P(GridPointer);

TYPED_TEST_P(GridPointer, AClickOnTheGridMovesTheCursorAsTheArrowsWould) {
    // Pixel -> cell: a cell's square and the gaps left of and above it; the gap right of column 47
    // and the part of row 48 on the screen count as column and row 47.
    const struct {
        int x, y;
        int column, row;
    } clicks[] = {{235, 125, 23, 12}, {10, 10, 1, 1}, {9, 19, 0, 1}, {479, 479, 47, 47}, {480, 3, 47, 0}, {0, 470, 0, 47}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(testing::Message() << click.x << ", " << click.y);
        EXPECT_EQ(this->screen_after([&](auto& host) { test::click(host, click.x, click.y); }),
                  this->screen_after([&](auto& host) { walk_to(host, click.column, click.row); }));
    }
    this->run_with([](auto& host) { test::click(host, 235, 125); });
    EXPECT_EQ(this->editor.cursor_column(), 23);
    EXPECT_EQ(this->editor.cursor_row(), 12);
}

TYPED_TEST_P(GridPointer, AClickBesideTheGridAndSwatchChangesNothing) {
    const console::Frame untouched = this->screen_after([](auto&) {});
    for (const std::pair<int, int>& place : std::vector<std::pair<int, int>>{{482, 5}, {560, 300}, {639, 479}, {488, 40}, {602, 40}, {545, 62}}) {
        SCOPED_TRACE(testing::Message() << place.first << ", " << place.second);
        EXPECT_EQ(this->screen_after([&](auto& host) { test::click(host, place.first, place.second); }), untouched);
    }
}

TYPED_TEST_P(GridPointer, AClickThenEnterPaintsTheClickedCell) {
    this->run_with([](auto& host) {
        press(host, console::key::tab, 4);
        test::click(host, 405, 305);
        press(host, console::key::enter);
    });
    EXPECT_EQ(this->editor.grid()[40][30], 4);
    EXPECT_EQ(cell_colour(this->screen(), 40, 30), 4);
    EXPECT_EQ(cell_colour(this->screen(), 0, 0), 0);
}

TYPED_TEST_P(GridPointer, TheSwatchsRightHalfStepsForwardAndItsLeftHalfBack) {
    // Right half as Tab, left half (or the secondary button anywhere on it) as Backspace.
    EXPECT_EQ(this->screen_after([](auto& host) {
        test::click(host, 590, 50);
        test::click(host, 546, 21);
        test::click(host, 601, 61);
        test::click(host, 490, 30);
    }), this->screen_after([](auto& host) {
        press(host, console::key::tab, 3);
        press(host, console::key::backspace);
    }));
    this->run_with([](auto& host) {
        test::click(host, 500, 40);
        test::click(host, 489, 19);
        pointer(host, console::PointerEvent::Kind::press, 590, 40, true);
        pointer(host, console::PointerEvent::Kind::release, 590, 40, true);
    });
    EXPECT_EQ(this->editor.current_code(), 13);
    EXPECT_EQ(pixel(this->screen(), 545, 40), 13);
}

TYPED_TEST_P(GridPointer, UndoAndRedoTakeBackAndMakeAgainEachPaintedCell) {
    const auto paint_three = [](auto& host) {
        press(host, console::key::tab, 3);
        press(host, console::key::enter);          // (0, 0)
        press(host, console::key::right, 2);
        press(host, console::key::enter);          // (2, 0)
        press(host, console::key::down);
        press(host, console::key::del);            // (2, 1): already 0, no step
        press(host, console::key::tab);
        press(host, console::key::enter);          // (2, 1) gets 4
    };
    // Two steps back: (2, 1) and (2, 0) are 0 again and the cursor stands where it stood before
    // the second of them.
    EXPECT_EQ(this->screen_after([&](auto& host) {
        paint_three(host);
        press(host, undo, 2);
    }), this->screen_after([](auto& host) {
        press(host, console::key::tab, 3);
        press(host, console::key::enter);
        press(host, console::key::right, 2);
        press(host, console::key::down);
        press(host, console::key::tab);
        press(host, console::key::up);
    }));
    // Undo as far as it goes, then redo everything: as if nothing had been undone.
    EXPECT_EQ(this->screen_after([&](auto& host) {
        paint_three(host);
        press(host, undo, 5);
        press(host, redo, 5);
    }), this->screen_after(paint_three));

    this->run_with([&](auto& host) {
        paint_three(host);
        press(host, undo, 3);
    });
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 48; ++y) ASSERT_EQ(this->editor.grid()[x][y], 0) << x << ", " << y;
    }
    EXPECT_EQ(this->editor.history().redo_steps(), 3u);
}

TYPED_TEST_P(GridPointer, ANewEditAfterAnUndoCannotBeRedoneOver) {
    this->run_with([](auto& host) {
        press(host, console::key::tab, 2);
        press(host, console::key::enter);
        press(host, undo);
        press(host, console::key::right);
        press(host, console::key::enter);
        press(host, redo);
    });
    EXPECT_EQ(this->editor.grid()[0][0], 0);
    EXPECT_EQ(this->editor.grid()[1][0], 2);
}

TYPED_TEST_P(GridPointer, UndoReachesBackOverMoreThanTwoHundredSteps) {
    constexpr int steps = 250;
    this->run_with([](auto& host) {
        press(host, console::key::tab, 7);
        for (int step = 0; step < steps; ++step) {
            test::click(host, 10 * (step % 48) + 5, 10 * (step / 48) + 5);
            press(host, console::key::enter);
        }
        press(host, undo, steps + 1);
    });
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 48; ++y) ASSERT_EQ(this->editor.grid()[x][y], 0) << x << ", " << y;
    }
    EXPECT_EQ(this->editor.history().redo_steps(), static_cast<std::size_t>(steps));
    EXPECT_EQ(this->editor.cursor_column(), 0);
    EXPECT_EQ(this->editor.cursor_row(), 0);
}

REGISTER_TYPED_TEST_SUITE_P(GridPointer, AClickOnTheGridMovesTheCursorAsTheArrowsWould,
                            AClickBesideTheGridAndSwatchChangesNothing, AClickThenEnterPaintsTheClickedCell,
                            TheSwatchsRightHalfStepsForwardAndItsLeftHalfBack,
                            UndoAndRedoTakeBackAndMakeAgainEachPaintedCell, ANewEditAfterAnUndoCannotBeRedoneOver,
                            UndoReachesBackOverMoreThanTwoHundredSteps);

}  // namespace level_editor::test
