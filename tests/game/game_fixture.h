#pragma once
// Runs the real game on the headless host in a fresh working directory, with level and picture
// files that a test writes from small text drawings.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checker/game_runner.h"
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "game/game.h"
#include "tests/support/scratch_directory.h"

namespace game_test {

using namespace std::chrono_literals;
using console::Instant;

using test_support::ScratchDirectory;
using test_support::write_file;

// A level drawn as text, one string per row (y), one character per column (x), starting at cell
// (0, 0):  '.' empty  '#' wall  'S' start  'D' door  'o' coin  'F' fire  'T' trampoline
// 'M' medkit  '9' code 9 (no picture). Written as the level editor writes it: 49 x 49 cells.
void write_level(int level_number, const std::vector<std::string>& rows, std::string_view title = "TEST LEVEL      ");
// A picture file with the header values width and height (highest indices, stored as reals; a
// fraction stays in the header while the pixels go up to the whole part) and a colour per pixel.
void write_picture(const std::string& name, float width, float height, const std::function<int(int x, int y)>& colour);

// Colours of the plain picture set that write_plain_pictures() writes: every tile a full 10 x 10
// picture of one colour, the figures and the life icon full 25 x 25 pictures.
namespace plain {
inline constexpr int wall = 6;
inline constexpr int door = 3;
inline constexpr int coin = 14;
inline constexpr int fire = 4;
inline constexpr int trampoline = 5;
inline constexpr int pressed_trampoline = 13;
inline constexpr int medkit = 15;
inline constexpr int figure_front = 9;
inline constexpr int figure_right = 11;
inline constexpr int figure_left_edge = 2;  // column 0 of man1.obr
inline constexpr int life_icon = 7;
}  // namespace plain
void write_plain_pictures();

// A level whose rows and columns 47 and 48 are wall, with the start at (44, 46) on the wall of row
// 47: its first window reaches to column 48 and row 49.
std::vector<std::string> level_walled_at_the_far_edges();

// Levels that are won 8 ticks after they start: the figure hovers over the door and falls onto it.
void write_quick_levels(int first, int last);

// The colour a sprite block shows at its pixel (x, y).
int block_pixel(const console::SpriteBlock& block, int x, int y);

// What a test records of the game each time it pauses at the end of a tick.
struct TickSample {
    int x = 0;
    int y = 0;
    int jump_counter = 0;
    int energy = 0;
    int points = 0;
    int lives = 0;
    int level = 0;
    game::Facing facing = game::Facing::front;
    int facing_timer = 0;
    int figure_colour = 0;  // the screen in the middle of the figure's cell
    bool operator==(const TickSample&) const = default;
};

// Thrown from an observer to end a scenario after the ticks it needed.
using ScenarioDone = tools::GameRunner::Stop;

// One run of the game on the runner's host, `host` (tools::TickHost), which hears of the game's
// ticks. Ticks are counted by their pauses: a tick that ends early (Esc, Tab, a life lost, a level
// won) has no pause and no number. start_play() chooses "Hrat KVAPLIN" with Enter at 100 ms and
// ends the level intro at 500 ms with the key that the first tick reads.
class GameSession : public tools::GameRunner {
public:
    static constexpr Instant menu_enter_time = 100ms;
    static constexpr Instant first_tick = 500ms;

    explicit GameSession(game::Settings settings = {});

    // Enter on the menu, then `first_key` ("" for a press without a key text) ends the intro.
    void start_play(std::string first_key = "");
    // A key that tick `tick` (2 or later) reads: pressed halfway through the pause of the tick
    // before, which must not have read a key itself (its key flush would drop it).
    void key_for_tick(int tick, std::string text);
    // A key pressed `delay` after the start of the pause of tick `tick`.
    void key_after_pause(int tick, std::chrono::milliseconds delay, std::string text);
    // As key_after_pause, a press that the keyboard's repeat sends for a key held down.
    void repeat_after_pause(int tick, std::chrono::milliseconds delay, std::string text);
    // A key that goes down (a press) or is let go `delay` after the start of the pause of tick
    // `tick`; the host tells the keys held from the first such event on.
    void hold_after_pause(int tick, std::chrono::milliseconds delay, std::string text);
    void release_after_pause(int tick, std::chrono::milliseconds delay, std::string text);

    // Records one sample at each tick pause; ends the run at the pause of tick `ticks` + 1
    // (0: runs on).
    void record_ticks(int ticks);
    const std::vector<TickSample>& samples() const { return samples_; }
    const TickSample& at_tick(int tick) const { return samples_.at(static_cast<std::size_t>(tick - 1)); }

    // Calls `observer` at every sleep of the game (tick pauses, waits, idle polls).
    void on_pause(std::function<void(Instant)> observer);

    enum class Ending { program_ended, script_ended, scenario_done };
    Ending run();

    TickSample sample() const;
    int pixel(int x, int y) const;  // of the screen as the game has drawn it

private:
    void on_tick(int tick, Instant now);

    std::vector<TickSample> samples_;
    int record_limit_ = -1;  // -1: not recording
    struct TickKey {
        int tick;
        std::optional<std::chrono::milliseconds> delay;  // none: halfway through the pause
        std::string text;
        enum class Kind { press, repeat, hold, release } kind = Kind::press;
    };
    std::vector<TickKey> tick_keys_;
};

}  // namespace game_test

namespace game_test {

// True when the character cells from (row, column) on show `text` exactly as the console prints
// it (white glyphs on black cells), whatever surrounds them.
bool shows_text(const console::Frame& screen, int row, int column, std::string_view text);

}  // namespace game_test
