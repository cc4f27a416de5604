// Coins, medkits, fire and the door, as the figure meets them in play.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "formats/tile_codes.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::left;
using console::key::right;
using console::key::up;

// Drives the figure over small drawn maps and reads back, tick by tick, what it met. A test writes
// level 1 before play starts, queues keys for given ticks and calls record_ticks, which keeps a
// sample per tick and ends the run after the given number; 0 sets no limit. After run(), at_tick
// returns those samples, while session.game and the pixels show the final state.
class Pickups : public ::testing::Test {
protected:
    Pickups() { write_plain_pictures(); }
    ScratchDirectory directory;
    GameSession session;
};

TEST_F(Pickups, ACoinIsEatenInMidAirByTheRiseThatReachesIt) {
    write_level(1, {
                       "#######",
                       "#..o..#",
                       "#.....#",
                       "#.....#",
                       "#..S..#",
                       "#######",
                   });
    session.start_play(std::string(up));
    session.record_ticks(4);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(2).points, 0);
    // Jumping from row 4, the figure is at row 3 after tick 1, row 2 after tick 2 and row 1, the
    // coin's row, after tick 3.
    EXPECT_EQ(session.at_tick(3).y, 1);
    EXPECT_EQ(session.at_tick(3).points, 1);
    EXPECT_EQ(session.game.tile(3, 1), formats::tile::empty);
    EXPECT_EQ(session.game.target(), 1);
    EXPECT_TRUE(shows_text(session.console.screen(), 4, 35, "Body: 1 / 1 "));
}

TEST_F(Pickups, FireBurnsOnePerTickAJumpOffItCostsNothingAndAMedkitInTheAirRefills) {
    write_level(1, {
                       "#######",
                       "#..M..#",
                       "#.....#",
                       "#.....#",
                       "#..S..#",
                       "###F###",
                   });
    session.start_play();
    session.key_for_tick(11, std::string(up));
    session.record_ticks(14);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    EXPECT_EQ(session.at_tick(1).energy, 99);
    EXPECT_EQ(session.at_tick(10).energy, 90);
    EXPECT_EQ(session.at_tick(11).energy, 90);  // the rise left the fire before the burn test
    EXPECT_EQ(session.at_tick(13).y, 1);
    // The medkit adds at most what is missing: from 90 the energy stops at 100.
    EXPECT_EQ(session.at_tick(13).energy, 100);
    EXPECT_EQ(session.game.tile(3, 1), formats::tile::empty);
    // The refill to 100 blackens the bar's end column x = 420.
    EXPECT_EQ(session.pixel(419, 465), 12);
    EXPECT_EQ(session.pixel(420, 465), 0);
}

TEST_F(Pickups, TheShrinkBlackensTheBarsEndColumnButTheNextBuildDrawsIt) {
    // Tick 1 burns one energy; Esc in tick 2 opens the menu, where the bar shows the shrink; back
    // in play, Up in tick 3 jumps off the fire, so the rebuilt bar stays as the build drew it.
    write_level(1, {"#...#", "#.S.#", "##F##"});
    session.start_play();
    session.key_for_tick(2, std::string(console::key::escape));
    session.key_after_pause(1, 1000ms, "\r");
    // Up has the same time as Enter but is queued behind it, so the menu takes Enter and Up is
    // left for play. Without the jump the fire would burn another point and move the bar's end
    // column.
    session.key_after_pause(1, 1000ms, std::string(up));
    std::vector<int> bar_in_menu;
    session.on_pause([&](console::Instant) {
        // The start menu shows the same text, so the tick count keeps it out; the empty check
        // takes the first matching pause only.
        if (session.host.ticks_paused() > 0 && bar_in_menu.empty() &&
            shows_text(session.console.screen(), 10, 33, "Hrat KVAPLIN")) {
            for (int x = 417; x <= 421; ++x) bar_in_menu.push_back(session.pixel(x, 465));
        }
    });
    session.record_ticks(3);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);

    // Each point of energy is two pixels wide, so 99 ends the bar at 220 + 2 * 99 = 418. The
    // shrink blackens 418 to 420; the rebuilt bar includes 418 and has plain background, colour 8,
    // after it.
    EXPECT_EQ(bar_in_menu, (std::vector<int>{12, 0, 0, 0, 8}));
    EXPECT_EQ(session.game.energy(), 99);
    EXPECT_EQ(session.pixel(220, 460), 12);
    EXPECT_EQ(session.pixel(418, 470), 12);
    EXPECT_EQ(session.pixel(419, 465), 8);
    EXPECT_EQ(session.pixel(420, 465), 8);
}

TEST_F(Pickups, AMedkitAtSeventyFillsTheBarAndLeavesItsEndColumnBlack) {
    // Thirty ticks on fire, then a step right onto the medkit.
    write_level(1, {"######", "#.SM.#", "##F###"});
    session.start_play();
    session.key_for_tick(31, std::string(right));
    session.record_ticks(31);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(session.at_tick(30).energy, 70);
    EXPECT_EQ(session.at_tick(31).energy, 100);
    // At energy 70 the bar ended at 220 + 2 * 70 = 360. The samples 220, 231 and so on to 418 lie
    // on both sides of that, so they cover the old part and the refilled one.
    for (int x = 220; x <= 419; x += 11) EXPECT_EQ(session.pixel(x, 460), 12) << x;
    EXPECT_EQ(session.pixel(419, 470), 12);
    EXPECT_EQ(session.pixel(420, 460), 0);
    EXPECT_EQ(session.pixel(420, 470), 0);
}

TEST_F(Pickups, AHundredTicksOnFireCostALife) {
    write_level(1, {"#####", "#.S.#", "##F##"});
    session.start_play();
    std::optional<int> ticks_before_loss;
    int energy_before = 0;
    session.on_pause([&](console::Instant) {
        // The loss is tested before energy_before is stored, because by this pause the new attempt
        // has set the energy back to 100. The stored value thus stays the one from tick 99.
        if (session.game.lives() == 3) {
            ticks_before_loss = session.host.ticks_paused();
            throw ScenarioDone{};
        }
        if (session.host.ticks_paused() > 0) energy_before = session.game.energy();
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    EXPECT_EQ(ticks_before_loss, 99);  // tick 100 burnt the last point before its pause
    EXPECT_EQ(energy_before, 1);
    EXPECT_EQ(session.game.energy(), 100);
    EXPECT_EQ(session.game.level_number(), 1);
}

TEST_F(Pickups, TheDoorWinsOnlyWhilePointsEqualTarget) {
    write_level(1, {
                       "#########",
                       "#D.S.o..#",
                       "#########",
                   });
    session.start_play(std::string(left));          // tick 1: to x = 2
    session.key_for_tick(3, std::string(left));     // tick 3: onto the door with the coin uneaten
    // Four steps right take the figure from the door at x = 1 to the coin at x = 5, in ticks 5, 7,
    // 9 and 11. The four steps left bring it back to the door in tick 19, now with 1 of 1 points,
    // so tick 18 is still on level 1.
    for (int tick = 5; tick <= 11; tick += 2) session.key_for_tick(tick, std::string(right));
    for (int tick = 13; tick <= 19; tick += 2) session.key_for_tick(tick, std::string(left));
    session.record_ticks(0);
    ASSERT_EQ(session.run(), GameSession::Ending::script_ended);  // the closing screen waits

    EXPECT_EQ(session.at_tick(3).x, 1);
    EXPECT_EQ(session.at_tick(3).level, 1);
    EXPECT_EQ(session.at_tick(11).x, 5);
    EXPECT_EQ(session.at_tick(11).points, 1);
    EXPECT_EQ(session.at_tick(18).level, 1);
    EXPECT_EQ(session.game.level_number(), 2);
    // Level 2 has no file: it is created empty and the last-level text closes the game.
    EXPECT_TRUE(std::filesystem::exists("uroven2.ur"));
    EXPECT_EQ(std::filesystem::file_size("uroven2.ur"), 0u);
    EXPECT_EQ(session.pixel(0, 0), 2);
    EXPECT_TRUE(shows_text(session.console.screen(), 12, 10,
                           " GRATULUJI! DOKONCIL JSI ZATIM POSLEDNI VYTVORENOU UROVEN! "));
}

TEST_F(Pickups, CodesWithoutAPictureArePassedThroughWithoutEffect) {
    write_level(1, {
                       "#####",
                       "#.S.#",
                       "#.9.#",
                       "#...#",
                       "#####",
                   });
    session.start_play();
    session.record_ticks(10);
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    // An attempt starts with the jump counter at 0, and the fall begins when it has run down to
    // -8, in tick 8. The figure then drops one row per tick: row 2, the cell of code 9, and row 3
    // in tick 9.
    EXPECT_EQ(session.at_tick(8).y, 2);
    EXPECT_EQ(session.at_tick(9).y, 3);
    EXPECT_EQ(session.game.tile(2, 2), 9);
}

}  // namespace
}  // namespace game_test
