// The main menu: its arrow, its key flush, the instructions, and the way back into play.

#include <optional>

#include <gtest/gtest.h>

#include "console/keys/keys.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using console::key::down;
using console::key::enter;
using console::key::escape;
using console::key::right;
using console::key::up;

// Plays scripted key presses through a whole game session and checks what the main menu shows and
// selects. The fixture writes the pictures and a one-level map first; a test then queues its keys,
// by clock time or by tick, and sets a callback that looks at the screen during pauses.
// session.run() plays the script and returns how it ended, so checks of the final state stand
// after it.
class Menu : public ::testing::Test {
protected:
    Menu() {
        write_plain_pictures();
        write_level(1, {"########", "#.S....#", "########"});
    }

    // The arrow's place for each entry: true where "->" shows, checked as text.
    std::vector<bool> arrows() const {
        // All three rows are read, so an arrow left behind on its old row fails the comparison.
        std::vector<bool> shown;
        for (int row : {10, 12, 14}) shown.push_back(shows_text(session.console.screen(), row, 30, "->"));
        return shown;
    }

    ScratchDirectory directory;
    GameSession session;
};

TEST_F(Menu, TheArrowMovesBetweenTheThreeEntriesAndStopsAtTheEnds) {
    // Up at the top does nothing; Down three times stops at "Konec".
    const std::vector<std::pair<std::string_view, std::vector<bool>>> steps{
        {up, {true, false, false}},
        {down, {false, true, false}},
        {down, {false, false, true}},
        {down, {false, false, true}},
        {up, {false, true, false}},
    };
    std::vector<std::vector<bool>> seen;
    std::vector<int> selections;
    for (std::size_t i = 0; i < steps.size(); ++i) session.host.press_at(100ms * static_cast<int>(i + 1), std::string(steps[i].first));
    session.on_pause([&](console::Instant now) {
        // The pause at time zero comes before the first key at 100ms. Its early return keeps seen
        // and selections at one entry per key.
        if (now == 0ns) {
            EXPECT_EQ(arrows(), (std::vector<bool>{true, false, false}));
            EXPECT_TRUE(shows_text(session.console.screen(), 10, 33, "Hrat KVAPLIN"));
            EXPECT_TRUE(shows_text(session.console.screen(), 12, 33, "Instrukce   "));
            EXPECT_TRUE(shows_text(session.console.screen(), 14, 33, "Konec       "));
            return;
        }
        seen.push_back(arrows());
        selections.push_back(session.game.menu_selection());
    });
    ASSERT_EQ(session.run(), GameSession::Ending::script_ended);
    ASSERT_EQ(seen.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(seen[i], steps[i].second) << "after key " << i + 1;
    // Selections count from 0 at row 10 to 2 at row 14. The first Up leaves 0 and the third Down
    // leaves 2, so neither end wraps round.
    EXPECT_EQ(selections, (std::vector<int>{0, 1, 2, 2, 1}));
}

TEST_F(Menu, TheKeyThatLeavesTheInstructionsIsDroppedNotTakenAsAMenuKey) {
    session.host.press_at(100ms, std::string(down));
    session.host.press_at(200ms, std::string(enter));
    bool instructions_checked = false;
    session.on_pause([&](console::Instant now) {
        // The flag keeps these checks to one pause, and the check after the run uses it to prove
        // that the instructions were reached.
        if (now == 200ms && !instructions_checked) {
            instructions_checked = true;
            const auto& screen = session.console.screen();
            EXPECT_TRUE(shows_text(screen, 3, 1, "                         KVAPLIN"));
            EXPECT_TRUE(shows_text(screen, 8, 1, "  vyskocit vys. Kdyz zmacknete TAB, zobrazi se mapa, kde jste uz byli. "));
            EXPECT_TRUE(shows_text(screen, 10, 1, "              Mapa:"));
            EXPECT_TRUE(shows_text(screen, 14, 1, "              fialova - trampolina                               "));
        }
    });
    session.host.press_at(300ms, std::string(down));  // leaves the instructions, then dropped
    ASSERT_EQ(session.run(), GameSession::Ending::script_ended);
    EXPECT_TRUE(instructions_checked);
    // The first Down moved the selection from 0 to 1. Had the Down at 300ms also counted in the
    // menu, it would be 2 here.
    EXPECT_EQ(session.game.menu_selection(), 1);
    EXPECT_EQ(arrows(), (std::vector<bool>{false, true, false}));
}

TEST_F(Menu, EscDuringPlayOpensTheMenuAndPlayResumesWhereItWas) {
    // A step right, then Esc with a Down that came in before the menu's key flush, which drops it;
    // Enter on "Hrat KVAPLIN" resumes the same attempt.
    session.start_play(std::string(right));
    session.key_for_tick(3, std::string(escape));
    session.key_for_tick(3, std::string(down));
    session.key_after_pause(2, 1500ms, std::string(enter));
    std::optional<TickSample> in_menu;
    session.on_pause([&](console::Instant) {
        const bool menu_shown = shows_text(session.console.screen(), 10, 33, "Hrat KVAPLIN");
        // The tick count rules out the start menu, and the menu text rules out the pause of tick 2
        // in play.
        if (session.host.ticks_paused() == 2 && menu_shown && !in_menu) {
            in_menu = session.sample();
            EXPECT_EQ(arrows(), (std::vector<bool>{true, false, false}));
        }
        if (session.host.ticks_paused() == 4) throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
    ASSERT_TRUE(in_menu);
    // The start is at column 2 and the step right makes it 3. The same column with four lives
    // after the menu shows that no new attempt began.
    EXPECT_EQ(in_menu->x, 3);
    EXPECT_EQ(session.game.figure_x(), 3);
    EXPECT_EQ(session.game.lives(), 4);
    EXPECT_EQ(session.game.level_number(), 1);
    EXPECT_EQ(session.game.menu_selection(), 0);
    EXPECT_EQ(session.pixel(0, 0), 8);  // the play screen is built again
}

TEST_F(Menu, KonecDuringPlayEndsTheProgramAtOnce) {
    session.start_play();
    session.key_for_tick(2, std::string(escape));
    // Two Downs move from entry 0 to entry 2 and Enter chooses it. They are timed well after Esc,
    // so the menu's key flush does not drop them.
    session.key_after_pause(1, 500ms, std::string(down));
    session.key_after_pause(1, 600ms, std::string(down));
    session.key_after_pause(1, 700ms, std::string(enter));
    ASSERT_EQ(session.run(), GameSession::Ending::program_ended);
    EXPECT_EQ(session.game.menu_selection(), 2);
    EXPECT_NE(session.pixel(0, 0), 2);  // no end screen
    EXPECT_NE(session.pixel(0, 0), 4);
}

}  // namespace
}  // namespace game_test
