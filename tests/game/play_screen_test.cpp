// The play screen as the build draws it: frame, background, window, icons, text lines and bar.

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

class PlayScreen : public ::testing::Test {
protected:
    PlayScreen() { write_plain_pictures(); }

    // Runs until the first tick's pause of the level `level`.
    void run_to_first_tick_of(int level) {
        session.host.press_at(GameSession::menu_enter_time, "\r");
        session.host.set_tick_observer([this, level](int, console::Instant) {
            if (session.game.level_number() == level) throw ScenarioDone{};
        });
        ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    }

    ScratchDirectory directory;
    GameSession session;
};

TEST_F(PlayScreen, ANewGameShowsFrameBackgroundWindowFourIconsPointsAndAFullBar) {
    write_level(1, {
                       "#########",
                       "#...S.o.#",
                       "#########",
                   });
    run_to_first_tick_of(1);
    const auto& screen = session.console.screen();

    // The frame is one pixel of colour 10 around the window; outside it all is background.
    for (int x : {94, 450, 546}) {
        EXPECT_EQ(session.pixel(x, 64), 10);
        EXPECT_EQ(session.pixel(x, 416), 10);
        EXPECT_EQ(session.pixel(x, 63), 8);
        EXPECT_EQ(session.pixel(x, 417), 8);
    }
    for (int y : {64, 240, 416}) {
        EXPECT_EQ(session.pixel(94, y), 10);
        EXPECT_EQ(session.pixel(546, y), 10);
        EXPECT_EQ(session.pixel(93, y), 8);
        EXPECT_EQ(session.pixel(547, y), 8);
    }
    EXPECT_EQ(session.pixel(0, 0), 8);
    EXPECT_EQ(session.pixel(639, 479), 8);
    EXPECT_EQ(session.pixel(50, 50), 8);

    // The window: the figure (front) at (295, 215), its floor below, the coin two cells right;
    // cells left of column 0 are black squares.
    EXPECT_EQ(session.pixel(295, 215), plain::figure_front);
    EXPECT_EQ(session.pixel(344, 264), plain::figure_front);
    EXPECT_EQ(session.pixel(295, 265), plain::wall);
    EXPECT_EQ(session.pixel(395, 215), plain::coin);
    EXPECT_EQ(session.pixel(95, 65), 0);
    EXPECT_EQ(session.pixel(545, 415), 0);

    // Four life icons at x = 240, 270, 300, 330, 25 pixels wide with 5 between them.
    for (int left : {240, 270, 300, 330}) {
        EXPECT_EQ(session.pixel(left, 10), plain::life_icon) << left;
        EXPECT_EQ(session.pixel(left + 24, 34), plain::life_icon) << left;
        EXPECT_EQ(session.pixel(left + 25, 20), 8) << left;
    }
    EXPECT_EQ(session.pixel(239, 20), 8);

    // No time line on level 1; the points line with the level's coin as target.
    EXPECT_EQ(session.pixel(300, 40), 8);
    EXPECT_TRUE(shows_text(screen, 4, 35, "Body: 0 / 1 "));
    EXPECT_TRUE(shows_text(screen, 4, 47, "   "));  // the rest of the 15 blanks

    // The bar from x = 220 to 420 between y = 460 and 470.
    EXPECT_EQ(session.pixel(220, 460), 12);
    EXPECT_EQ(session.pixel(420, 470), 12);
    EXPECT_EQ(session.pixel(219, 465), 8);
    EXPECT_EQ(session.pixel(421, 465), 8);
    EXPECT_EQ(session.pixel(300, 459), 8);
    EXPECT_EQ(session.pixel(300, 471), 8);
}

TEST_F(PlayScreen, ABonusLevelsTimeLineBlanksCutTheBottomOfTheIcons) {
    write_quick_levels(1, 9);
    write_level(10, {"#####", "#.S.#", "#####"});
    session.host.set_idle_limit(std::chrono::minutes(10));
    run_to_first_tick_of(10);

    EXPECT_TRUE(shows_text(session.console.screen(), 3, 37, "Cas: 30 "));
    // The blanks cover x = 288 to 407, y = 32 to 47: the icons' lowest three rows turn black
    // where they meet, the whole width of the icons at 300 and 330, the right seven columns of
    // the icon at 270.
    for (int y = 32; y <= 34; ++y) {
        for (int x = 288; x <= 354; ++x) {
            EXPECT_NE(session.pixel(x, y), plain::life_icon) << x << "," << y;
            if (x >= 352) {
                EXPECT_EQ(session.pixel(x, y), 0) << x << "," << y;  // past the text
            }
        }
        EXPECT_EQ(session.pixel(287, y), plain::life_icon);
        EXPECT_EQ(session.pixel(270, y), plain::life_icon);
    }
    EXPECT_EQ(session.pixel(300, 31), plain::life_icon);
    EXPECT_EQ(session.pixel(408, 40), 8);
}

TEST_F(PlayScreen, EachLostLifeRemovesTheLeftmostIconAndWithNoneLeftPlayGoesOn) {
    write_level(1, {"#####", "#.S.#", "#####"});
    session.host.press_at(GameSession::menu_enter_time, "\r");
    for (int i = 0; i < 4; ++i) session.host.press_at(500ms + i * 200ms, "r");
    session.host.set_tick_observer([](int, console::Instant) { throw ScenarioDone{}; });
    session.host.press_at(1400ms, "");
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.game.lives(), 0);
    for (int left : {240, 270, 300, 330}) EXPECT_EQ(session.pixel(left + 12, 20), 8) << left;
}

TEST_F(PlayScreen, TheWindowShowsRowAndColumn47AndBlackSquaresForRowAndColumn48) {
    // The figure at (44, 46): column 47 is drawn from x = 445, column 48 from 495; row 47 from
    // y = 265, row 48 from 315. All four are wall in the level file.
    write_level(1, level_walled_at_the_far_edges());
    run_to_first_tick_of(1);
    struct Cell {
        int x, y, colour;
    };
    for (const Cell& c : std::vector<Cell>{{47, 44, plain::wall},
                                           {47, 47, plain::wall},
                                           {42, 47, plain::wall},
                                           {48, 44, 0},
                                           {48, 47, 0},
                                           {42, 48, 0},
                                           {47, 48, 0},
                                           {48, 48, 0}}) {
        const int left = 295 + 50 * (c.x - 44);
        const int top = 215 + 50 * (c.y - 46);
        EXPECT_EQ(session.pixel(left + 25, top + 25), c.colour) << c.x << "," << c.y;
    }
    // A wall tile covers its whole cell, up to the last pixel column and row of column 47 and row 47.
    EXPECT_EQ(session.pixel(494, 314), plain::wall);
    EXPECT_EQ(session.pixel(495, 314), 0);
    EXPECT_EQ(session.pixel(494, 315), 0);
}

TEST_F(PlayScreen, ACodeWithoutAPictureKeepsWhatTheScreenShowedThereLessTheBlackSquaresEdges) {
    // The cell of code 9 right of the start shows black after the build; after a step left it lies
    // where the coin was drawn before and keeps that picture, except for the one-pixel edges that
    // the black squares of the cell above and of the cell to its left draw over it.
    write_level(1, {
                       "........",
                       "...S9o..",
                       "########",
                   });
    session.start_play();
    std::vector<int> code_9_cell_after_build;
    session.host.set_tick_observer([&](int tick, console::Instant now) {
        if (tick == 1) {
            code_9_cell_after_build = {session.pixel(350, 220), session.pixel(395, 220)};
            session.host.press_at(now + 30ms, std::string(console::key::left));
        }
        if (tick == 2) throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(code_9_cell_after_build, (std::vector<int>{0, plain::coin}));
    EXPECT_EQ(session.game.figure_x(), 2);
    EXPECT_EQ(session.pixel(400, 220), plain::coin);  // the code-9 cell, now two cells right
    EXPECT_EQ(session.pixel(444, 264), plain::coin);
    EXPECT_EQ(session.pixel(395, 220), 0);  // the left edge, from the black square of (3, 1)
    EXPECT_EQ(session.pixel(400, 215), 0);  // the top edge, from the black square of (4, 0)
    EXPECT_EQ(session.pixel(450, 220), plain::coin);  // the coin itself
}

}  // namespace
}  // namespace game_test
