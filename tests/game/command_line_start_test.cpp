// The game started from a command line: --level N starts the first level at N, after the menu,
// with the usual lives and the bonus rule on tens; --sound and --no-sound set the sound switch.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "startup/programs.h"
#include "tests/game/command_line_settings.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

// A level to start at and whether its intro must announce a bonus round, which in the list below
// holds for 10 and 90.
struct LevelCase {
    int level;
    bool bonus;
};

class StartedAtLevel : public ::testing::TestWithParam<LevelCase> {
protected:
    // The directory member is built before this body runs, so the pictures land in the scratch
    // directory.
    StartedAtLevel() { write_plain_pictures(); }
    ScratchDirectory directory;
};

TEST_P(StartedAtLevel, ShowsTheMenuThenTheIntroOfThatLevelWithFourSpareLives) {
    const LevelCase& c = GetParam();
    // Only the level asked for gets a file, which lets the check at the end notice an attempt to
    // open level 1.
    write_level(c.level, {"#####", "#.S.#", "#####"}, "START HERE      ");
    GameSession session(settings_from_command_line({"--level", std::to_string(c.level)}));
    // Only the menu gets a key. Without a second one the intro stays up for the observer to
    // examine.
    session.host.press_at(GameSession::menu_enter_time, "\r");
    bool menu_seen = false;
    bool intro_seen = false;
    session.on_pause([&](console::Instant now) {
        const console::Frame& screen = session.console.screen();
        // Pauses before the Enter belong to the menu. Each one overwrites menu_seen, so the last
        // menu pause decides.
        if (now < GameSession::menu_enter_time) {
            menu_seen = shows_text(screen, 10, 33, "Hrat KVAPLIN");
            return;
        }
        intro_seen = true;
        EXPECT_TRUE(shows_text(screen, 11, 35, "START HERE      "));
        EXPECT_TRUE(shows_text(screen, 13, 35, "UROVEN " + std::to_string(c.level) + " "));
        EXPECT_EQ(shows_text(screen, 14, 33, "BONUSOVE KOLO"), c.bonus);
        EXPECT_EQ(session.game.level_number(), c.level);
        EXPECT_EQ(session.game.lives(), 4);
        EXPECT_EQ(session.game.bonus_level(), c.bonus);
        if (c.bonus) {
            EXPECT_EQ(session.game.bonus_time(), 30);
        }
        // Ends the run at the first pause after the menu, so the checks above run once and that
        // first screen must already be the complete intro.
        throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_TRUE(menu_seen);
    EXPECT_TRUE(intro_seen);
    // The first level start opened the level asked for and no other: a missing level 1 was
    // never read, or it would have been created.
    EXPECT_EQ(std::filesystem::exists("uroven1.ur"), c.level == 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, StartedAtLevel,
                         ::testing::Values(LevelCase{1, false}, LevelCase{7, false}, LevelCase{10, true},
                                           LevelCase{90, true}, LevelCase{99, false}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return "level_" + std::to_string(info.param.level); });

class StartedGame : public ::testing::Test {
protected:
    StartedGame() { write_plain_pictures(); }
    ScratchDirectory directory;
};

TEST_F(StartedGame, LevelNineWonLeadsToTheBonusLevelTen) {
    // Both files are needed, because winning level 9 makes the game open level 10. The figure
    // drops onto the door by itself, so no further key is scripted.
    write_quick_levels(9, 10);
    GameSession session(settings_from_command_line({"--level=9"}));
    session.start_play();
    // Stays empty if level 10 is never reached, which the comparison with 4 after the run would
    // report.
    std::optional<int> lives_at_ten;
    session.on_pause([&](console::Instant) {
        if (session.game.level_number() != 10) return;
        lives_at_ten = session.game.lives();
        EXPECT_TRUE(session.game.bonus_level());
        EXPECT_EQ(session.game.bonus_time(), 30);
        throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(lives_at_ten, 4);
}

TEST_F(StartedGame, GivingUpTheStartedLevelCostsALifeAndPlaysItAgain) {
    write_level(5, {"#####", "#.S.#", "#####"});
    GameSession session(settings_from_command_line({"--level", "5"}));
    // The first tick reads "r", which gives the level up. Lives then go from 4 to 3, and the
    // observer waits for that.
    session.start_play("r");
    session.on_pause([&](console::Instant) {
        if (session.game.lives() == 3) throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    // Losing the life must repeat level 5, not fall back to level 1.
    EXPECT_EQ(session.game.level_number(), 5);
    EXPECT_FALSE(std::filesystem::exists("uroven1.ur"));
}

}  // namespace
}  // namespace game_test
