/*
 * Plays key sequences in the real game on a headless host and reports what came of them. For a
 * single level, the play model first works out the state expected after each tick; an observer
 * called at the game's ticks then compares the game with it and presses the key for the next tick.
 * The whole-game variant feeds keys level by level without comparing. Level files are found by
 * name in the working directory, so the scratch directory must exist before they are written and
 * last until the game has ended. A single-level replay is stopped by throwing ReplayOver out of an
 * observer or recorder.
 */
#include "checker/level_replay.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "checker/game_runner.h"
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "formats/level_file.h"
#include "game/game.h"
#include "console/files/scratch_directory.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

using console::Instant;

using ReplayOver = GameRunner::Stop;

// The name has no folder, so the file lands in the current working directory.
void write_level_file(int level_number, const formats::EditorLevel& level) {
    console::BinaryFile file = console::open_binary(formats::level_file_name(level_number));
    formats::write_editor_level(file, level);
    file.close_file();
}

// Won by the game alone: the figure hovers over the door for seven ticks and falls onto it.
formats::EditorLevel stand_in_level() {
    formats::EditorLevel level;
    // Cells are indexed by column, then row: the two cells set below lie one above the other in
    // column 2.
    for (auto& column : level.cells) column.fill(1);
    level.cells[2][1] = 2;
    level.cells[2][2] = 3;
    const std::string title = "ZASTUPNA UROVEN ";
    std::copy(title.begin(), title.end(), level.title.begin());
    return level;
}

// Hands the game's inputs on until the first one after the level is won, and stops the game there.
class RecordingUntilWon : public console::InputRecorder {
public:
    RecordingUntilWon(console::InputRecorder& recorder, const game::Game& game, int level_number)
        : recorder_(recorder), game_(game), level_number_(level_number) {}
    void record(const console::RecordedInput& input) override {
        // The input is handed on before the level is tested, so the first input after the win is
        // still part of the recording.
        recorder_.record(input);
        if (game_.level_number() > level_number_) throw ReplayOver{};
    }
    void finish(console::RecordingEnd how) override { recorder_.finish(how); }

private:
    console::InputRecorder& recorder_;
    const game::Game& game_;
    int level_number_;
};

std::string where(int x, int y, int counter) {
    return "column " + std::to_string(x) + ", row " + std::to_string(y) + ", jump counter " + std::to_string(counter);
}

}  // namespace

ReplayResult replay_level(const LevelSource& level, int level_number, const std::vector<Key>& keys, bool wait_out_bonus,
                          const ReplayFiles& files) {
    const console::files::ScratchDirectory scratch("kvcheck");
    for (const ReplayFile& file : files) scratch.add_file(file.name, file.bytes);
    for (int before = 1; before < level_number; ++before) write_level_file(before, stand_in_level());
    formats::EditorLevel replayed;
    replayed.cells = level.cells;
    // Copies as many characters as the file's title holds, so the source title must be at least
    // that long.
    std::copy_n(level.title.begin(), replayed.title.size(), replayed.title.begin());
    write_level_file(level_number, replayed);
    return replay_level_here(level, level_number, keys,
                             {.wait_out_bonus = wait_out_bonus, .recorder = nullptr, .menu_enter = std::chrono::milliseconds(100), .first_level = 1});
}

ReplayResult replay_level_here(const LevelSource& level, int level_number, const std::vector<Key>& keys,
                               const LevelReplaySetup& setup) {
    const bool wait_out_bonus = setup.wait_out_bonus;
    // What the search expects after each tick, to show where the game parts from it.
    const PlayModel model(level.cells, level_number);
    // Entry i is the state after tick i + 1, so tick 1 is compared with entry 0.
    std::vector<PlayState> expected;
    PlayState state = model.start_state();
    for (const Key key : keys) {
        model.tick(state, key);
        expected.push_back(state);
    }

    GameRunner runner(game::Settings{setup.first_level.value_or(level_number), false});
    TickHost& host = runner.host;
    const game::Game& game = runner.game;
    // Declared outside the if because the console goes on using it during the run below.
    std::optional<RecordingUntilWon> recorder;
    if (setup.recorder != nullptr) {
        recorder.emplace(*setup.recorder, game, level_number);
        runner.console.record_inputs(*recorder);
    }
    ReplayResult result;
    bool diverged = false;
    std::string last_place = "the start";
    const int lives_at_start = game::spare_lives_at_start;
    // The clock's length plus five seconds is turned into ticks of 60 ms: a 30-second clock would
    // give 35000 / 60 = 583 extra ticks. Without waiting, 40 keys give a limit of 42, and the
    // replay stops at tick 43.
    const int tick_limit =
        static_cast<int>(keys.size()) + (wait_out_bonus ? (game::bonus_seconds + 5) * 1000 / 60 : 2);

    host.set_tick_observer([&](int, Instant) {
        if (game.level_number() > level_number) throw ReplayOver{};
        if (game.level_number() != level_number) return;
        // Tested before the tick is counted, so the report names the last tick played with the
        // life intact. It replaces an earlier report of leaving the path, while followed stays
        // false.
        if (game.lives() < lives_at_start) {
            // The game has put the figure back on the start cell by now: report where it was last.
            result.report = "the figure lost a life after tick " + std::to_string(result.ticks_played) +
                            ", last at " + last_place;
            throw ReplayOver{};
        }
        const int tick = ++result.ticks_played;
        last_place = where(game.figure_x(), game.figure_y(), game.jump_counter()) + ", energy " +
                     std::to_string(game.energy());
        // Past the last key there is no expected state, so ticks spent waiting out a bonus clock
        // are not observed.
        if (tick <= static_cast<int>(expected.size())) {
            PlayState seen;
            seen.x = game.figure_x();
            seen.y = game.figure_y();
            seen.jump_counter = game.jump_counter();
            seen.energy = game.energy();
            result.observed.push_back(seen);
        }
        // Only the first difference is reported, since later ones mostly follow from it. The
        // replay goes on, because the game may still win.
        if (!diverged && tick <= static_cast<int>(expected.size())) {
            const PlayState& want = expected[static_cast<std::size_t>(tick - 1)];
            if (want.x != game.figure_x() || want.y != game.figure_y() || want.jump_counter != game.jump_counter() ||
                want.energy != game.energy()) {
                diverged = true;
                result.followed = false;
                result.report = "the game left the search's path at tick " + std::to_string(tick) + ": the game has " +
                                where(game.figure_x(), game.figure_y(), game.jump_counter()) + ", energy " +
                                std::to_string(game.energy()) + "; the search expected " +
                                where(want.x, want.y, want.jump_counter) + ", energy " + std::to_string(want.energy);
            }
        }
        if (tick > tick_limit) throw ReplayOver{};
        // Tick numbers start at 1 and key indexes at 0, so after tick 1 this presses keys[1] for
        // tick 2. keys[0] is not sent: the first tick of the level runs without a key.
        if (tick < static_cast<int>(keys.size())) host.press_for_next_tick(keys[static_cast<std::size_t>(tick)]);
    });
    host.set_idle_limit(std::chrono::seconds(120));
    host.press_at(setup.menu_enter, std::string(console::key::enter));
    runner.run();

    // A higher level number is not enough: the win counts only with the lives the game began with.
    result.won = game.level_number() > level_number && game.lives() == lives_at_start;
    if (result.won && !result.followed) {
        // The report already tells where the paths parted, so the outcome is added to it.
        result.report += "; the game still reached level " + std::to_string(game.level_number());
    } else if (result.won) {
        // The tick that wins ends before its pause, so it is one more than the pauses counted.
        result.report = "the game reached level " + std::to_string(game.level_number()) + " after " +
                        std::to_string(result.ticks_played + 1) + " ticks";
    } else if (result.report.empty()) {
        // Reached when no life was lost and the path was kept; otherwise the report made during
        // the run stands.
        result.report = "the level was not won after " + std::to_string(result.ticks_played) + " ticks; the figure at " +
                        where(game.figure_x(), game.figure_y(), game.jump_counter()) + ", " +
                        std::to_string(game.points()) + " of " + std::to_string(game.target()) + " points";
    }
    return result;
}

PlaythroughResult play_through(const std::vector<LevelSource>& levels, const std::vector<std::vector<Key>>& keys) {
    const console::files::ScratchDirectory scratch("kvcheck");
    // Index 0 becomes level 1, the same shift by which play_levels picks the keys.
    for (std::size_t index = 0; index < levels.size(); ++index) {
        formats::EditorLevel level;
        level.cells = levels[index].cells;
        std::copy_n(levels[index].title.begin(), level.title.size(), level.title.begin());
        write_level_file(static_cast<int>(index) + 1, level);
    }
    return play_levels(keys);
}

PlaythroughResult play_levels(const std::vector<std::vector<Key>>& keys, console::InputRecorder* recorder) {
    GameRunner runner;
    TickHost& host = runner.host;
    console::Console& console = runner.console;
    game::Game& game = runner.game;
    PlaythroughResult result;
    int playing = 0;
    int tick = 0;
    host.set_tick_observer([&](int, Instant) {
        // Keys are counted from the start of each level, so a new level number restarts the count.
        // Starting from playing = 0 makes level 1 count as new too. A lost life leaves the level
        // number alone and so does not restart the keys.
        if (game.level_number() != playing) {
            playing = game.level_number();
            tick = 0;
        }
        ++tick;
        ++result.ticks;
        // Ticks outside the levels that have keys still count towards the total.
        if (playing < 1 || playing > static_cast<int>(keys.size())) return;
        const std::vector<Key>& level_keys = keys[static_cast<std::size_t>(playing - 1)];
        if (tick < static_cast<int>(level_keys.size())) host.press_for_next_tick(level_keys[static_cast<std::size_t>(tick)]);
    });
    host.set_idle_limit(std::chrono::seconds(120));
    host.press_at(std::chrono::milliseconds(100), std::string(console::key::enter));
    // The closing screen after the last level waits for a key: it comes three seconds on.
    bool closing_key_pressed = false;
    host.set_sleep_observer([&](Instant now) {
        // The flag keeps later sleeps from scheduling the key again.
        if (closing_key_pressed || game.level_number() <= static_cast<int>(keys.size())) return;
        closing_key_pressed = true;
        host.press_at(now + std::chrono::seconds(3), "x");
    });
    if (recorder != nullptr) console.record_inputs(*recorder);
    // Both endings are normal results here: the game returns a status, or the script runs out
    // while the game waits for a key. The fields below are filled in either way.
    try {
        const int status = console.run([&] { game.run(); });
        result.report = "the game ended with status " + std::to_string(status);
    } catch (const console::HeadlessHost::ScriptEnded&) {
        result.report = "the game waited for a key at level " + std::to_string(game.level_number());
    }
    result.length = host.now();
    result.level_reached = game.level_number();
    result.lives = game.lives();
    result.points = game.points();
    return result;
}

}  // namespace tools
