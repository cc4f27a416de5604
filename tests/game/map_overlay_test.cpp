// The map overlay on Tab: the cells seen in this attempt, coloured by their present tile.

#include <optional>

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::right;
using console::key::tab;

// The colour in the middle of the map block of cell (x, y).
int map_block(const GameSession& session, int x, int y) { return session.pixel(196 + 4 * x, 116 + 4 * y); }

class MapOverlay : public ::testing::Test {
protected:
    MapOverlay() { write_plain_pictures(); }

    // Runs until the overlay waits for its key, with `ticks_before` ticks of play before Tab.
    void open_map_after(const std::vector<std::pair<int, std::string_view>>& keys, int tab_tick) {
        for (const auto& [tick, key] : keys) session.key_for_tick(tick, std::string(key));
        session.key_for_tick(tab_tick, std::string(tab));
        session.on_pause([&](console::Instant) {
            if (shows_map()) throw ScenarioDone{};
        });
        ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    }
    bool shows_map() const { return session.pixel(194, 114) == 10 && session.pixel(100, 100) == 0; }

    ScratchDirectory directory;
    GameSession session;
};

TEST_F(MapOverlay, EachSeenCellShowsTheColourOfItsTile) {
    write_level(1, {
                       "#######",
                       "#.FTM9#",
                       "#.S.oD#",
                       "#######",
                   });
    session.start_play();
    open_map_after({}, 2);

    struct Expected {
        int x, y, colour;
    };
    for (const Expected& e : std::vector<Expected>{{0, 0, 8},   // wall
                                                   {2, 1, 12},  // fire
                                                   {3, 1, 5},   // trampoline
                                                   {4, 1, 7},   // medkit
                                                   {5, 1, 0},   // code 9: no block
                                                   {1, 1, 0},   // empty
                                                   {4, 2, 14},  // coin
                                                   {5, 2, 10},  // door
                                                   {2, 2, 0}})  // the figure's own cell, not yet seen
    {
        EXPECT_EQ(map_block(session, e.x, e.y), e.colour) << e.x << "," << e.y;
    }
    // Blocks are 4 x 4 pixels and touch: cell (0, 0) covers (195, 115) to (198, 118).
    EXPECT_EQ(session.pixel(195, 115), 8);
    EXPECT_EQ(session.pixel(198, 118), 8);
    EXPECT_EQ(session.pixel(199, 119), 0);  // cell (1, 1) is empty
    // Only the framed area is cleared: the background and the bar stay.
    EXPECT_EQ(session.pixel(93, 63), 8);
    EXPECT_EQ(session.pixel(300, 465), 12);
    EXPECT_EQ(session.pixel(94, 64), 0);
}

TEST_F(MapOverlay, RowAndColumn47AreMarkedAndRowAndColumn48AreNot) {
    // The first window around (44, 46) shows the columns 40 to 48 and the rows 43 to 49; all of
    // rows and columns 47 and 48 are wall, but only 47 lies in the part that is shown.
    write_level(1, level_walled_at_the_far_edges());
    session.start_play();
    open_map_after({}, 2);
    struct Expected {
        int x, y, colour;
    };
    for (const Expected& e : std::vector<Expected>{{47, 47, 8},
                                                   {47, 43, 8},
                                                   {40, 47, 8},
                                                   {48, 47, 0},
                                                   {47, 48, 0},
                                                   {48, 48, 0},
                                                   {39, 47, 0},    // left of the window
                                                   {44, 46, 0}}) {  // the figure's own cell
        EXPECT_EQ(map_block(session, e.x, e.y), e.colour) << e.x << "," << e.y;
        EXPECT_EQ(session.game.visited(e.x, e.y), e.colour != 0) << e.x << "," << e.y;
    }
    // The block of (47, 47) ends on (386, 306), the last pixels a block can cover.
    EXPECT_EQ(session.pixel(383, 303), 8);
    EXPECT_EQ(session.pixel(386, 306), 8);
    EXPECT_EQ(session.pixel(387, 306), 0);
    EXPECT_EQ(session.pixel(386, 307), 0);
}

TEST_F(MapOverlay, AfterAMoveTheFiguresCellIsGreenAndEatenCoinsShowNoBlock) {
    write_level(1, {
                       "#######",
                       "#.S.o.#",
                       "#######",
                   });
    session.start_play(std::string(right));   // tick 1: to (3, 1)
    open_map_after({{3, right}}, 5);          // tick 3: onto the coin at (4, 1)
    EXPECT_EQ(map_block(session, 4, 1), 2);
    EXPECT_EQ(map_block(session, 3, 1), 0);
    EXPECT_EQ(map_block(session, 2, 1), 0);  // the start cell shows black
    EXPECT_EQ(session.game.last_key(), std::string(tab));
}

TEST_F(MapOverlay, TheKeyThatClosesTheMapIsTheNextTicksKeyAndTheScreenIsBuiltAgain) {
    write_level(1, {
                       "#######",
                       "#.S...#",
                       "#######",
                   });
    session.start_play(std::string(tab));
    bool map_seen = false;
    session.on_pause([&](console::Instant now) {
        if (!map_seen && shows_map()) {
            map_seen = true;
            session.host.press_at(now + 2s, std::string(right));
        }
    });
    session.record_ticks(1);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_TRUE(map_seen);
    EXPECT_EQ(session.at_tick(1).x, 3);
    EXPECT_EQ(session.pixel(94, 64), 10);  // the frame is back
}

TEST_F(MapOverlay, ARestartForgetsTheCellsSeenInTheAttemptBefore) {
    write_level(1, {
                       "#####################",
                       "#.S.................#",
                       "#####################",
                   });
    // Six steps right show the walls up to column 12; "r" restarts; Tab ends the new intro.
    session.start_play(std::string(right));
    for (int tick = 3; tick <= 11; tick += 2) session.key_for_tick(tick, std::string(right));
    session.key_for_tick(13, "r");
    session.on_pause([&](console::Instant now) {
        if (session.game.lives() == 3 && !session.host.script_pending()) {
            session.host.press_at(now + 100ms, std::string(tab));
        }
        if (shows_map()) throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.game.lives(), 3);
    EXPECT_EQ(map_block(session, 6, 0), 8);   // in the first window of the new attempt
    EXPECT_EQ(map_block(session, 10, 0), 0);  // seen only before the restart
    EXPECT_FALSE(session.game.visited(10, 0));
}

}  // namespace
}  // namespace game_test
