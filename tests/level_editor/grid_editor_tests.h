#pragma once
// What both grid editors do alike, as one typed test suite: each editor's test program
// instantiates it with its session, which names what it answers at the editor's first prompt
// (`start_answer`) to reach the empty grid.

#include <utility>
#include <vector>

#include "tests/level_editor/editor_fixture.h"

namespace level_editor::test {

template <typename Session>
class GridEditor : public Session {
protected:
    void start() { this->answer(Session::start_answer); }
    const console::Frame& screen() const { return this->console.screen(); }
};

TYPED_TEST_SUITE_P(GridEditor);

TYPED_TEST_P(GridEditor, TabCyclesThroughAllSixteenCodesAndBackspaceWraps) {
    std::vector<int> codes_seen;
    this->host.set_sleep_observer([&](console::Instant) {
        if (codes_seen.empty() || codes_seen.back() != this->editor.current_code()) {
            codes_seen.push_back(this->editor.current_code());
        }
    });
    this->start();
    this->press(console::key::tab, 16);
    this->press(console::key::backspace);
    ASSERT_EQ(this->run_to_end(), 0);
    EXPECT_EQ(codes_seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 15}));
    // The swatch inside its white frame, and the code in the status line.
    EXPECT_EQ(pixel(this->screen(), 490, 20), 15);
    EXPECT_EQ(pixel(this->screen(), 545, 40), 15);
    EXPECT_EQ(pixel(this->screen(), 600, 60), 15);
    EXPECT_EQ(text_at(this->screen(), 8, 72, 7), " 0  15 ");
}

TYPED_TEST_P(GridEditor, EnterPaintsTheCurrentCodeAndDeletePaintsZeroKeepingIt) {
    this->start();
    this->press(console::key::tab, 5);
    this->press(console::key::enter);
    this->press(console::key::right);
    this->press(console::key::enter);
    this->press(console::key::del);
    ASSERT_EQ(this->run_to_end(), 0);
    EXPECT_EQ(this->editor.grid()[0][0], 5);
    EXPECT_EQ(this->editor.grid()[1][0], 0);
    EXPECT_EQ(this->editor.current_code(), 5);
    EXPECT_EQ(cell_colour(this->screen(), 0, 0), 5);
    EXPECT_EQ(cell_colour(this->screen(), 1, 0), 0);
    EXPECT_EQ(pixel(this->screen(), 545, 40), 5);
    EXPECT_EQ(text_at(this->screen(), 8, 72, 6), " 0  5 ");  // the cell under the cursor, the code
}

// The cursor walks the 48 x 48 grid and stops at its edges: Left and Up at column or row 0 do
// nothing, and 50 steps right and down end in cell (47, 47).
TYPED_TEST_P(GridEditor, CursorStopsAtTheEdges) {
    std::vector<std::pair<int, int>> seen;
    this->host.set_sleep_observer([&](console::Instant) {
        const std::pair<int, int> at{this->editor.cursor_column(), this->editor.cursor_row()};
        if (seen.empty() || seen.back() != at) seen.push_back(at);
    });
    this->start();
    for (const auto key : {console::key::left, console::key::up, console::key::right, console::key::left,
                           console::key::left, console::key::down, console::key::up, console::key::up}) {
        this->press(key);
    }
    this->press(console::key::right, 50);
    this->press(console::key::down, 50);
    ASSERT_EQ(this->run_to_end(), 0);
    std::vector<std::pair<int, int>> expected{{0, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 0}};
    for (int column = 1; column <= 47; ++column) expected.emplace_back(column, 0);
    for (int row = 1; row <= 47; ++row) expected.emplace_back(47, row);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(text_at(this->screen(), 8, 62, 8), " 47  47 ");
    // The outline of cell (47, 47) runs from (470, 470) to (480, 480); its bottom edge lies off
    // the screen. The old outline at the top left is gone.
    EXPECT_EQ(pixel(this->screen(), 470, 470), 12);
    EXPECT_EQ(pixel(this->screen(), 480, 470), 12);
    EXPECT_EQ(pixel(this->screen(), 480, 479), 12);
    EXPECT_EQ(pixel(this->screen(), 470, 479), 12);
    EXPECT_EQ(pixel(this->screen(), 475, 479), 0);
    EXPECT_EQ(pixel(this->screen(), 5, 0), 0);
    EXPECT_EQ(pixel(this->screen(), 0, 5), 0);
}

REGISTER_TYPED_TEST_SUITE_P(GridEditor, TabCyclesThroughAllSixteenCodesAndBackspaceWraps,
                            EnterPaintsTheCurrentCodeAndDeletePaintsZeroKeepingIt, CursorStopsAtTheEdges);

}  // namespace level_editor::test
