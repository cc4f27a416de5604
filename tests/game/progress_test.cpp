// The highest level reached, kept in the working directory, and the start with --continue there;
// a level asked for on the command line that is not there refuses the start.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "game/progress_file.h"
#include "startup/kvaplin/settings_from_options.h"
#include "startup/kvaplin/start_checks.h"
#include "startup/programs.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

// Checks which level is kept in postup.txt and which level a later start takes from it. Options go
// through the real command line parser, then into the session's settings or into check_start,
// which may refuse the start with a message. Sessions on quickly won levels write the file, other
// tests write its bytes directly, and both sides meet in the scratch directory through relative
// file names.
std::string file_text(const std::string& name) {
    // Binary mode keeps line ends as they are on disk. A missing file gives an empty string, just
    // as an empty one does, so tests that must tell them apart ask for the file's existence.
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the whole text is on disk when the
// function returns. Earlier contents are replaced.
void write_text(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

startup::Options options_of(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const startup::ParsedCommandLine parsed = startup::parse_arguments(startup::kvaplin_program(), views);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(parsed.action, startup::Action::run) << parsed.error;
    return parsed.options;
}

// Holds no session, unlike the other fixtures: the settings depend on each test's options, and
// some tests run several sessions over one directory.
class Progress : public ::testing::Test {
protected:
    Progress() { write_plain_pictures(); }
    ScratchDirectory directory;
};

TEST_F(Progress, AfterAGameOverAtLevelSixContinueStartsAtLevelSixWithFourSpareLives) {
    write_quick_levels(1, 5);
    write_level(6, {"#####", "#.S.#", "#####"});
    {
        GameSession session(game::settings_from_options(options_of({})));
        session.start_play();
        // At level 6 every tick gives up the level, until the fifth lost life ends the game.
        session.on_pause([&](console::Instant now) {
            if (session.game.lives() < 0) throw ScenarioDone{};
            // One key is queued at a time, since a pause can come while the last one is still
            // waiting. The lives go 4, 3, 2, 1, 0, -1, so the fifth loss satisfies the test above.
            if (session.game.level_number() == 6 && !session.host.script_pending()) session.host.press_at(now + 10ms, "r");
        });
        ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
        EXPECT_EQ(session.game.level_number(), 6);
    }
    EXPECT_EQ(file_text("postup.txt"), "6\n");
    EXPECT_FALSE(std::filesystem::exists("postup.txt.new"));

    startup::Options options = options_of({"--continue"});
    // Must come before the settings are made: for --continue, check_start writes the kept level
    // into options.
    ASSERT_EQ(game::check_start(options), std::nullopt);
    GameSession session(game::settings_from_options(options));
    session.host.press_at(GameSession::menu_enter_time, "\r");
    session.on_pause([&](console::Instant now) {
        if (now < GameSession::menu_enter_time) return;
        EXPECT_TRUE(shows_text(session.console.screen(), 13, 35, "UROVEN 6 "));
        EXPECT_EQ(session.game.level_number(), 6);
        EXPECT_EQ(session.game.lives(), 4);
        throw ScenarioDone{};
    });
    ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
}

// Winning the last level there is, or the highest one, keeps that level: the level after it has
// no file, and --continue must start at a level that exists.
TEST_F(Progress, AfterTheLastLevelIsWonTheKeptLevelIsTheLastOneThatExists) {
    // Both rounds share the directory, so the second one starts with 2 already kept and must raise
    // it to 99.
    for (const int last : {2, 99}) {
        write_quick_levels(1, last);
        GameSession session(game::settings_from_options(options_of({})));
        session.host.set_idle_limit(std::chrono::hours(1));  // ninety-nine levels take a while
        session.start_play();
        session.on_pause([&](console::Instant now) {
            if (session.game.level_number() > last && !session.host.script_pending()) session.host.press_at(now + 2s, "x");
        });
        // The callback never throws ScenarioDone, so the run must end by itself, after the game
        // has gone on to the level past the last.
        ASSERT_NE(session.run(), GameSession::Ending::scenario_done) << last;
        EXPECT_EQ(session.game.level_number(), last + 1);
        EXPECT_EQ(file_text("postup.txt"), std::to_string(last) + "\n") << last;
    }
}

// A level counts as reached only when the one before was won and had been reached itself: a game
// started with --level at a level never reached keeps nothing, so --continue skips no level.
TEST_F(Progress, ALevelIsKeptOnlyWhenReachedByWinningOneReachedBefore) {
    struct Case {
        std::optional<int> kept_before;
        int first_level;
        int wins;
        std::optional<int> kept_after;
    };
    write_quick_levels(1, 9);
    // Level 1 counts as reached even with nothing kept. In the fourth case 3 is kept and play
    // starts at 2: winning 2 changes nothing, winning 3 keeps 4 and winning 4 keeps 5. In the
    // fifth, 6 lies above the kept 3, so winning it leaves 3.
    for (const Case& test : std::vector<Case>{
             {std::nullopt, 1, 2, 3},
             {std::nullopt, 5, 2, std::nullopt},
             {5, 5, 1, 6},
             {3, 2, 3, 5},
             {3, 6, 1, 3},
             {7, 1, 0, 7},
         }) {
        SCOPED_TRACE(::testing::Message() << "kept " << test.kept_before.value_or(0) << ", --level " << test.first_level
                                          << ", " << test.wins << " won");
        // The cases share one directory, so the number kept by the case before must go first.
        // Removing a file that is not there is no error.
        std::filesystem::remove("postup.txt");
        if (test.kept_before) write_text("postup.txt", std::to_string(*test.kept_before) + "\n");
        std::vector<std::string> arguments;
        if (test.first_level != 1) arguments = {"--level", std::to_string(test.first_level)};
        GameSession session(game::settings_from_options(options_of(arguments)));
        session.start_play();
        const int stop_at = test.first_level + test.wins;
        session.on_pause([&](console::Instant) {
            if (session.game.level_number() == stop_at) throw ScenarioDone{};
        });
        ASSERT_EQ(session.run(), GameSession::Ending::scenario_done);
        EXPECT_EQ(game::highest_level_reached(), test.kept_after);
    }
}

TEST_F(Progress, ALowerLevelLeavesTheKeptOneAndAReplayKeepsNothing) {
    write_quick_levels(1, 3);
    write_text("postup.txt", "2\n");
    game::keep_level_reached(1);
    EXPECT_EQ(file_text("postup.txt"), "2\n");
    // The higher number is kept although only levels 1 to 3 were written: this call does not look
    // for the level file.
    game::keep_level_reached(9);
    EXPECT_EQ(file_text("postup.txt"), "9\n");
    EXPECT_FALSE(game::settings_from_options(options_of({"--replay", "game.rec"})).keep_progress);
    EXPECT_TRUE(game::settings_from_options(options_of({})).keep_progress);
}

struct KeptText {
    const char* name;
    std::optional<std::string> text;  // nothing: no file
    std::optional<int> level;
};

// Adding the parameter interface to Progress lets TEST_P reuse its scratch directory and pictures.
class KeptLevels : public Progress, public ::testing::WithParamInterface<KeptText> {};

TEST_P(KeptLevels, ReadAsAWholeNumberFromOneTo99OrNothing) {
    if (GetParam().text) write_text("postup.txt", *GetParam().text);
    EXPECT_EQ(game::highest_level_reached(), GetParam().level);
    startup::Options options = options_of({"--continue"});
    // With every level from 1 to 99 present, check_start has no missing file to refuse, so the
    // level below depends on the kept text alone.
    write_quick_levels(1, 99);
    EXPECT_EQ(game::check_start(options), std::nullopt);
    EXPECT_EQ(options.level, GetParam().level.value_or(1));
}

// The first line alone counts, so "7\nx" gives 7, and one carriage return just before the line end
// is allowed. Inside the number it spoils the text, as a leading blank does; 0 and 100 fall
// outside the range.
INSTANTIATE_TEST_SUITE_P(Progress, KeptLevels,
                         ::testing::Values(KeptText{"Seven", "7\n", 7}, KeptText{"WithoutLineEnd", "12", 12},
                                           KeptText{"NinetyNine", "99\n", 99}, KeptText{"Missing", std::nullopt, std::nullopt},
                                           KeptText{"Empty", "", std::nullopt}, KeptText{"Zero", "0\n", std::nullopt},
                                           KeptText{"Hundred", "100\n", std::nullopt},
                                           KeptText{"NotANumber", "x7\n", std::nullopt},
                                           KeptText{"Blank", " 7\n", std::nullopt},
                                           KeptText{"CarriageReturnLineFeed", "7\r\n", 7},
                                           KeptText{"TwoDigitsCarriageReturnLineFeed", "12\r\n", 12},
                                           KeptText{"CarriageReturnInside", "1\r2\n", std::nullopt},
                                           KeptText{"NumberThenMore", "7\nx", 7}),
                         [](const ::testing::TestParamInfo<KeptText>& info) { return info.param.name; });

struct LevelThere {
    const char* name;
    std::optional<std::string> bytes;  // nothing: no file
    std::optional<std::string> refusal;  // nothing: the game starts
};

class LevelAskedFor : public Progress, public ::testing::WithParamInterface<LevelThere> {};

TEST_P(LevelAskedFor, IsRefusedInOneLineNamingTheFileUnlessItHoldsALevel) {
    if (GetParam().bytes) write_text("uroven13.ur", *GetParam().bytes);
    for (const auto& arguments : {std::vector<std::string>{"--level", "13"}, std::vector<std::string>{"--continue"}}) {
        // With 13 kept, --continue asks for the same file as --level 13, so both must give the
        // same answer.
        write_text("postup.txt", "13\n");
        startup::Options options = options_of(arguments);
        EXPECT_EQ(game::check_start(options), GetParam().refusal);
    }
    // Play creates a missing level file empty, but the check before the start must leave the
    // directory as it was.
    EXPECT_EQ(std::filesystem::exists("uroven13.ur"), GetParam().bytes.has_value());
}

const std::string header_of_zeros(8, '\0');
// The lengths are given because the literals contain zero bytes, at which a plain C string would
// end.
const std::string one_cell = std::string("\0\0\0\0\0\0\0\0", 8).replace(0, 4, std::string("\0\0\x80\x3f", 4));  // width 1.0

INSTANTIATE_TEST_SUITE_P(
    Start, LevelAskedFor,
    ::testing::Values(LevelThere{"Missing", std::nullopt, "uroven13.ur: there is no such level file"},
                      LevelThere{"Empty", "", "uroven13.ur: the file holds no level"},
                      LevelThere{"HeaderOfZeros", header_of_zeros, "uroven13.ur: the file holds no level"},
                      LevelThere{"CutInTheHeader", std::string("\0\0", 2), "uroven13.ur: the file holds no level"},
                      LevelThere{"WidthOneHeightZero", one_cell, std::nullopt}),
    [](const ::testing::TestParamInfo<LevelThere>& info) { return info.param.name; });

TEST_F(Progress, ContinueGoesWithNeitherLevelNorReplay) {
    startup::Options with_level = options_of({"--continue", "--level", "3"});
    EXPECT_EQ(game::check_start(with_level), "--continue does not go with --level");
    startup::Options with_replay = options_of({"--continue", "--replay", "game.rec"});
    EXPECT_EQ(game::check_start(with_replay),
              "--continue does not go with --replay: the recording starts where it was made");
    startup::Options plain = options_of({});
    EXPECT_EQ(game::check_start(plain), std::nullopt);
    // Without --continue or --level the option stays unset; check_start fills in no default here.
    EXPECT_FALSE(plain.level);
}

}  // namespace
}  // namespace game_test
