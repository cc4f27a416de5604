// The dead ends of small levels: the places that some play reaches from which the level can no
// longer be won.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/dead_ends.h"
#include "tools/content/level_source.h"
#include "checker/play_model.h"
#include "tests/checker/door_over_a_shaft.h"

namespace {

// A level drawn from the top left corner; everything else is wall.
tools::LevelCells drawn(const std::vector<std::string>& rows) {
    tools::LevelCells cells;
    for (auto& column : cells) column.fill(1);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) cells[x][y] = *tools::tile_for_character(rows[y][x]);
    }
    return cells;
}

// Under a ceiling the figure cannot rise, but a jump lets it hover for eleven ticks, long enough
// to walk over the hole to the coin. A figure that falls through the hole first is in a room four
// cells deep, one more than a jump rises: from there the coin is out of reach for good.
const std::vector<std::string> coin_beyond_a_hole{
    "#########",
    "#S.....o#",
    "###.#####",
    "#.......#",
    "#.......#",
    "#.......#",
    "#......D#",
    "#########",
};

bool has_cell(const std::vector<tools::Cell>& cells, int x, int y) {
    return std::any_of(cells.begin(), cells.end(), [&](const tools::Cell& cell) { return cell.x == x && cell.y == y; });
}

TEST(DeadEnds, AFallThatLeavesACoinOutOfReachIsOne) {
    const tools::PlayModel model(drawn(coin_beyond_a_hole), 3);
    const tools::DeadEnds dead = tools::find_dead_ends(model);
    // Every cell of the room (7 x 4), the hole, which a figure falls through, and the cell over the
    // hole: a figure hovering there when its jump ends must fall if its tick can read no key (the
    // tick before read one).
    EXPECT_EQ(dead.cells, 7 * 4 + 2);
    EXPECT_GT(dead.places, dead.cells);
    EXPECT_TRUE(has_cell(dead.entered_at, 3, 2)) << dead.entered_at.size();
    EXPECT_FALSE(has_cell(dead.entered_at, 7, 1));
}

TEST(DeadEnds, NoneWhereTheCoinIsPassedOnTheWayDown) {
    std::vector<std::string> rows = coin_beyond_a_hole;
    rows[1] = "#S.o...o#";
    rows[1][7] = '.';  // the coin in the hole's mouth: every way down eats it
    EXPECT_EQ(tools::find_dead_ends(tools::PlayModel(drawn(rows), 3)).cells, 0);
}

TEST(DeadEnds, APitWithoutTheDoorIsOneAndABonusLevelHasNone) {
    const std::vector<std::string> pit{
        "#########",
        "#D....S.#",
        "#######.#",
        "#######.#",
        "#######.#",
        "#######.#",
        "#########",
    };
    // Right of the start the floor ends: the shaft (7, 2..5), four cells deep, and the cell over it
    // (hovered over after a jump) lead only down, away from the door.
    const tools::DeadEnds dead = tools::find_dead_ends(tools::PlayModel(drawn(pit), 3));
    EXPECT_EQ(dead.cells, 5);
    EXPECT_EQ(tools::find_dead_ends(tools::PlayModel(drawn(pit), 10)).cells, 0);
    EXPECT_EQ(tools::find_dead_ends(tools::PlayModel(drawn(coin_beyond_a_hole), 20)).cells, 0);
}

// Two ways into the room of the door: through the hole under the coin, which eats it, and
// through the other hole, which leaves it uneaten. The room is a dead end by the second way,
// whatever the first: from it the coin is out of reach.
TEST(DeadEnds, OneWayLeavingACoinUneatenIsEnough) {
    const std::vector<std::string> two_holes{
        "#########",
        "#.o.S...#",
        "##.###.##",
        "#.......#",
        "#.......#",
        "#.......#",
        "#......D#",
        "#########",
    };
    const tools::DeadEnds dead = tools::find_dead_ends(tools::PlayModel(drawn(two_holes), 3));
    // The room (7 x 4), the hole without the coin and the cell over it; not the hole under the coin,
    // which every way to it passes the coin to reach.
    EXPECT_EQ(dead.cells, 7 * 4 + 2);
    EXPECT_TRUE(has_cell(dead.entered_at, 6, 2));
    EXPECT_FALSE(has_cell(dead.entered_at, 2, 2));
}

// The door at the end of a ledge, entered only by a step after which the figure falls on through
// it: the ledge is no dead end, since that step wins once the coin is eaten; the shaft below the
// door, which a jump cannot climb out of, is one.
TEST(DeadEnds, ADoorPassedInMidTickIsReached) {
    const tools::DeadEnds dead = tools::find_dead_ends(tools::PlayModel(drawn(checker_test::door_over_a_shaft), 3));
    EXPECT_EQ(dead.cells, 4);
    EXPECT_TRUE(has_cell(dead.entered_at, 9, 3));
}

}  // namespace
