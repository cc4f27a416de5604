// The level cycle: restarts, bonus levels, the end screens and a whole game through 99 levels.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "console/files/numbers.h"
#include "formats/tile_codes.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::escape;
using console::key::right;

class LevelFlow : public ::testing::Test {
protected:
    LevelFlow() { write_plain_pictures(); }
    ScratchDirectory directory;
    GameSession session;
};

// Level 1: the figure falls from its start through ten coins onto the door and wins at once.
void write_shaft_of_ten_coins() {
    std::vector<std::string> rows{"#S#"};
    for (int i = 0; i < 10; ++i) rows.push_back("#o#");
    rows.push_back("#D#");
    rows.push_back("###");
    write_level(1, rows);
}

TEST_F(LevelFlow, ARestartAfterALostLifeKeepsThePointsAndCountsAllCoinsOfTheLevelAgain) {
    write_shaft_of_ten_coins();
    // Level 2 has five coins; the fall eats three of them before the figure lands.
    write_level(2, {
                       "#S#.....",
                       "#o#..oo.",
                       "#o#.....",
                       "#o#.....",
                       "########",
                   });
    session.start_play();
    session.host.press_at(8s, "R");  // long after the figure has landed on level 2
    std::optional<game_test::TickSample> before_restart;
    session.on_pause([&](console::Instant now) {
        if (session.game.lives() == 3) throw ScenarioDone{};
        if (now > 7s) before_restart = session.sample();
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    ASSERT_TRUE(before_restart);
    EXPECT_EQ(before_restart->level, 2);
    EXPECT_EQ(before_restart->points, 13);
    EXPECT_EQ(session.game.level_number(), 2);
    EXPECT_EQ(session.game.points(), 13);
    EXPECT_EQ(session.game.target(), 18);
    EXPECT_EQ(session.game.tile(1, 1), formats::tile::coin);  // the level is read anew
    EXPECT_EQ(session.game.energy(), 100);
    EXPECT_EQ(session.game.jump_counter(), 0);
}

// Without a level file the last-level screen comes at once (the end screens' table below); a key
// during its first second shows the text at once, and the screen then still waits for a key.
TEST_F(LevelFlow, AKeyDuringTheClosingScreensFirstSecondShowsItsTextAtOnce) {
    session.host.press_at(GameSession::menu_enter_time, "\r");
    session.host.press_at(GameSession::menu_enter_time + 300ms, "x");
    std::optional<console::Instant> text_at;
    session.on_pause([&](console::Instant now) {
        if (!text_at && shows_text(session.console.screen(), 12, 10,
                                   " GRATULUJI! DOKONCIL JSI ZATIM POSLEDNI VYTVORENOU UROVEN! ")) {
            text_at = now;
        }
    });
    ASSERT_EQ(session.run(), GameSession::Ending::script_ended);
    ASSERT_TRUE(text_at);
    EXPECT_LT(*text_at, GameSession::menu_enter_time + 400ms);
}

// Both end screens: cleared and filled at once, then a second with nothing printed, then the text.
// The game-over screen follows the fifth lost life; the last-level screen a game without level
// files, which creates an empty one for level 1.
TEST(EndScreens, FillTheScreenWaitASecondAndOnlyThenPrintTheirText) {
    struct Case {
        const char* name;
        int lives_to_lose;  // each "r" ends an intro and is the first tick's key: a life per press
        std::vector<int> lives_seen;  // the lives at each change, from the menu on
        int colour;
        int row;
        int column;
        std::string_view text;
    };
    const Case cases[] = {
        {"last level", 0, {0, 4}, 2, 12, 10, " GRATULUJI! DOKONCIL JSI ZATIM POSLEDNI VYTVORENOU UROVEN! "},
        {"game over", 5, {0, 4, 3, 2, 1, 0, -1}, 4, 14, 30, " JE MI LITO! KONCIS! "},
    };
    for (const Case& c : cases) {
        ScratchDirectory directory;
        if (c.lives_to_lose > 0) write_level(1, {"#####", "#.S.#", "#####"});
        GameSession session;
        session.host.press_at(GameSession::menu_enter_time, "\r");
        for (int i = 0; i < c.lives_to_lose; ++i) session.host.press_at(500ms + i * 200ms, "r");
        std::optional<console::Instant> filled_at;
        std::optional<console::Instant> text_at;
        std::vector<int> lives_seen;
        session.on_pause([&](console::Instant now) {
            if (lives_seen.empty() || lives_seen.back() != session.game.lives()) lives_seen.push_back(session.game.lives());
            const bool text = shows_text(session.console.screen(), c.row, c.column, c.text);
            if (!filled_at && session.pixel(0, 0) == c.colour && session.pixel(639, 479) == c.colour) {
                filled_at = now;
                EXPECT_FALSE(text) << c.name;
                // The text cells are still the fill colour.
                EXPECT_EQ(session.pixel(8 * (c.column - 1), 16 * (c.row - 1)), c.colour) << c.name;
            }
            if (text && !text_at) text_at = now;
        });
        ASSERT_EQ(session.run(), GameSession::Ending::script_ended) << c.name;
        ASSERT_TRUE(filled_at) << c.name;
        ASSERT_TRUE(text_at) << c.name;
        EXPECT_GE(*text_at - *filled_at, 980ms) << c.name;
        EXPECT_LE(*text_at - *filled_at, 1000ms) << c.name;
        EXPECT_EQ(lives_seen, c.lives_seen) << c.name;
        EXPECT_EQ(session.pixel(0, 0), c.colour) << c.name;
        EXPECT_EQ(session.pixel(639, 479), c.colour) << c.name;
        EXPECT_TRUE(shows_text(session.console.screen(), c.row, c.column, c.text)) << c.name;
        if (c.lives_to_lose == 0) {
            EXPECT_EQ(std::filesystem::file_size("uroven1.ur"), 0u) << c.name;
        }
    }
}

TEST_F(LevelFlow, AHeaderOfEightZeroBytesIsTheLastLevelToo) {
    write_quick_levels(1, 1);
    write_file("uroven2.ur", std::vector<std::uint8_t>(8, 0));
    session.host.press_at(GameSession::menu_enter_time, "\r");
    ASSERT_EQ(session.run(), GameSession::Ending::script_ended);
    EXPECT_EQ(session.game.level_number(), 2);
    EXPECT_TRUE(shows_text(session.console.screen(), 12, 10,
                           " GRATULUJI! DOKONCIL JSI ZATIM POSLEDNI VYTVORENOU UROVEN! "));
}

TEST_F(LevelFlow, TheIntroShowsTitleAndLevelNumberAndTheFirstKeyWaitsForTheFirstTick) {
    write_level(1, {"#####", "#.S..", "#####"}, "MOJE PRVNI      ");
    session.host.press_at(GameSession::menu_enter_time, "\r");
    session.host.press_at(400ms, std::string(right));
    bool intro_checked = false;
    session.on_pause([&](console::Instant now) {
        if (now == GameSession::menu_enter_time && !intro_checked) {
            intro_checked = true;
            EXPECT_TRUE(shows_text(session.console.screen(), 11, 35, "MOJE PRVNI      "));
            EXPECT_TRUE(shows_text(session.console.screen(), 13, 35, "UROVEN 1 "));
            EXPECT_FALSE(shows_text(session.console.screen(), 14, 33, "BONUSOVE KOLO"));
        }
        if (now > 400ms) throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_TRUE(intro_checked);
    EXPECT_EQ(session.game.figure_x(), 3);  // the Right that ended the intro was tick 1's key
}

TEST_F(LevelFlow, ABonusLevelCountsThirtySecondsOfPlayButNotTheTimeInTheMenu) {
    write_quick_levels(1, 9);
    write_level(10, {"######", "#SoD.#", "######"});
    write_quick_levels(11, 11);
    session.host.press_at(GameSession::menu_enter_time, "\r");

    // Level 10 is scripted from its first tick on: the coin, the door (shut now), 20 s in the menu.
    std::optional<console::Instant> level_10_play, level_11_intro;
    session.host.set_tick_observer([&](int, console::Instant now) {
        if (session.game.level_number() != 10 || level_10_play) return;
        EXPECT_TRUE(shows_text(session.console.screen(), 3, 37, "Cas: 30 "));
        level_10_play = now;
        session.host.press_at(now + 30ms, std::string(right));
        session.host.press_at(now + 150ms, std::string(right));
        session.host.press_at(now + 10s, std::string(escape));
        session.host.press_at(now + 30s, "\r");
    });
    int time_before_menu = -1, time_after_menu = -1;
    bool intro_checked = false;
    session.on_pause([&](console::Instant now) {
        const game::Game& game = session.game;
        if (game.level_number() == 10 && !level_10_play && !intro_checked) {
            EXPECT_TRUE(shows_text(session.console.screen(), 14, 33, "BONUSOVE KOLO"));
            intro_checked = true;
        }
        if (level_10_play && game.level_number() == 10) {
            // The last look before the menu is the menu's own wait, which begins at the Esc.
            if (now <= *level_10_play + 10s) time_before_menu = game.bonus_time();
            if (now >= *level_10_play + 30s && time_after_menu < 0) {
                time_after_menu = game.bonus_time();
                const std::string line = "Cas:" + console::format_number(time_after_menu) + " ";
                EXPECT_TRUE(shows_text(session.console.screen(), 3, 37, line)) << line;
            }
        }
        if (game.level_number() == 11 && !level_11_intro) {
            level_11_intro = now;
            throw ScenarioDone{};
        }
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    EXPECT_TRUE(intro_checked);
    EXPECT_EQ(time_before_menu, time_after_menu);
    EXPECT_GT(time_before_menu, 15);
    ASSERT_TRUE(level_11_intro);
    // 30 counted seconds (the first one and the one after the menu may be short) plus the 20
    // seconds in the menu.
    const auto level_length = *level_11_intro - *level_10_play;
    EXPECT_GE(level_length, 48s);
    EXPECT_LE(level_length, 50s + 100ms);
    EXPECT_EQ(session.game.points(), 1);  // the coin eaten on the bonus level stays
    EXPECT_EQ(session.game.target(), 1);
}

TEST_F(LevelFlow, NinetyNineLevelsWonShowTheVictoryScreen) {
    write_quick_levels(1, 99);
    session.host.set_idle_limit(std::chrono::hours(1));
    session.host.press_at(GameSession::menu_enter_time, "\r");
    std::vector<int> bonus_levels_seen;
    bool victory_key_scheduled = false;
    session.on_pause([&](console::Instant now) {
        const game::Game& game = session.game;
        if (game.bonus_level() && (bonus_levels_seen.empty() || bonus_levels_seen.back() != game.level_number())) {
            bonus_levels_seen.push_back(game.level_number());
        }
        if (game.level_number() == 100 && !victory_key_scheduled) {
            victory_key_scheduled = true;
            session.host.press_at(now + 20s, "x");
        }
    });
    ASSERT_EQ(session.run(), GameSession::Ending::program_ended);

    EXPECT_EQ(session.game.level_number(), 100);
    EXPECT_EQ(session.game.lives(), 4);
    EXPECT_EQ(bonus_levels_seen, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_FALSE(std::filesystem::exists("uroven100.ur"));
    EXPECT_EQ(session.pixel(0, 0), 2);
    EXPECT_TRUE(shows_text(session.console.screen(), 12, 18, " GRATULUJI! JSI ABSOLUTNI VITEZ TETO HRY! "));
}

TEST_F(LevelFlow, AFigureFallingBelowTheMapLosesALife) {
    // No floor under the start: the figure falls out of the bottom row 50.
    write_level(1, {"#.#", "#S#", "#.#"});
    session.start_play();
    std::optional<int> last_row;
    session.on_pause([&](console::Instant) {
        if (session.game.lives() == 3) throw ScenarioDone{};
        last_row = session.game.figure_y();
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(last_row, 50);
    EXPECT_EQ(session.game.figure_y(), 1);  // back on the start cell
}

TEST_F(LevelFlow, AFigureOnTheTopRowJumpsAboveTheMapAndComesBack) {
    write_level(1, {"..S..", "#####"});
    session.start_play(std::string(console::key::up));
    session.record_ticks(16);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(3).y, -3);
    EXPECT_EQ(session.at_tick(16).y, 0);
    EXPECT_EQ(session.at_tick(16).lives, 4);
}

TEST_F(LevelFlow, WithoutAStartCellTheFigureBeginsInTheCornerOfTheMap) {
    write_level(1, {"....", "....", "####"});
    session.start_play(std::string(console::key::left));
    session.record_ticks(10);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(1).x, 0);
    EXPECT_EQ(session.at_tick(1).y, 0);
    EXPECT_EQ(session.at_tick(10).y, 1);  // fell one row onto the wall
}

// A later level without a start cell keeps the figure where the last level left it: on the door
// of level 1 at (2, 2), here held up by the wall below it.
TEST_F(LevelFlow, ALaterLevelWithoutAStartCellKeepsTheFiguresLastPosition) {
    write_quick_levels(1, 1);
    write_level(2, {".....", ".....", ".....", "#####"});
    session.start_play();
    std::optional<TickSample> first_on_level_2;
    session.on_pause([&](console::Instant) {
        if (session.game.level_number() == 2 && !first_on_level_2) first_on_level_2 = session.sample();
        if (first_on_level_2 && session.host.now() > 20s) throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    ASSERT_TRUE(first_on_level_2);
    EXPECT_EQ(first_on_level_2->x, 2);
    EXPECT_EQ(first_on_level_2->y, 2);
    EXPECT_EQ(session.game.figure_x(), 2);
    EXPECT_EQ(session.game.figure_y(), 2);
    EXPECT_EQ(session.game.lives(), 4);
}

}  // namespace
}  // namespace game_test
