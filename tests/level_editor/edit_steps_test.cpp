// The two pieces under the editors' drags and undo: the cells of a stroke between two cells, and
// the history of steps.
#include <gtest/gtest.h>

#include <vector>

#include "editor_common/edit_history.h"
#include "editor_common/grid_line.h"

namespace editor_common {
namespace {

using Cells = std::vector<GridPlace>;

TEST(LineCells, OneCellPerStepAlongTheLongerAxisNearestTheExactLine) {
    // Each cell's other coordinate is the exact line's value there, halves rounded away from the
    // start: y = x / 2 gives 0, 0.5, 1, 1.5, 2.
    const struct {
        GridPlace from, to;
        Cells cells;
    } cases[] = {
        {{3, 3}, {3, 3}, {{3, 3}}},
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{5, 0}, {5, 3}, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
        {{2, 2}, {0, 4}, {{2, 2}, {1, 3}, {0, 4}}},
        {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},  // x = y / 3: 0, 0.33, 0.67, 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line_cells(c.from, c.to), c.cells) << c.from.column << "," << c.from.row << " to " << c.to.column << "," << c.to.row;
    }
}

TEST(EditHistory, KeepsTheLastThousandStepsAndDropsStepsThatChangeNothing) {
    EditHistory history;
    for (int step = 0; step < 1005; ++step) {
        history.begin({0, 0});
        history.record({step % 48, 0}, 0, 1);
        history.end({1, 0});
    }
    history.begin({0, 0});
    history.record({5, 5}, 3, 4);
    history.record({5, 5}, 4, 3);  // back where it was: no step
    history.end({0, 0});
    EXPECT_EQ(history.undo_steps(), 1000u);
    int undone = 0;
    while (history.undo()) ++undone;
    EXPECT_EQ(undone, 1000);
    ASSERT_TRUE(history.redo().has_value());
    EXPECT_EQ(history.redo_steps(), 999u);
}

}  // namespace
}  // namespace editor_common
