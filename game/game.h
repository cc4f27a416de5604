#pragma once
// The game KVAPLIN: one object holding the whole game state, its procedures as member functions.
// The flow is a chain of transfers: each step returns the step that runs next and Game::run
// dispatches them, so a won level, a lost life or a return from the menu never nests calls.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/files/binary_file.h"
#include "console/console.h"
#include "console/screen/sprite_block.h"
#include "formats/level_file.h"
#include "game/movement_rules.h"

namespace game {

// The level map and the visited map: 51 x 51 cells, indexed [x][y], x the column, y the row.
inline constexpr int map_size = formats::level_map_size;
using CellMap = formats::LevelMap;

// The part of the map that the window shows and marks: columns and rows 0 to 47.
inline constexpr int last_shown_index = 47;

// Every tick ends with this pause, slept while keys go on arriving.
inline constexpr std::chrono::milliseconds tick_pause{60};

inline constexpr int first_level = formats::lowest_level;
inline constexpr int victory_level = formats::highest_level + 1;
inline constexpr int spare_lives_at_start = 4;
inline constexpr int bonus_seconds = 30;

enum class Facing : int { front = 0, right = 1, left = 2 };

// What a run of the game may be started with; the defaults are the game as delivered.
struct Settings {
    int first_level = game::first_level;  // 1 to 99
    bool sound_on = false;                // the sound switch
    // Responsive keys: a held arrow acts every tick it is held (where the host tells the held
    // keys), and the key flush of a tick drops only the repeats of a held key, so a fresh press
    // stays for the next tick. Off: the exact flush of every key that came during a tick.
    bool responsive_keys = false;
    // Each level start keeps the highest level reached in the working directory.
    bool keep_progress = false;
};

// The eleven sprite blocks, built once at start-up from the picture files.
struct SpriteSet {
    console::SpriteBlock wall;
    console::SpriteBlock door;
    console::SpriteBlock coin;
    console::SpriteBlock fire;
    console::SpriteBlock trampoline;
    console::SpriteBlock pressed_trampoline;
    console::SpriteBlock medkit;
    console::SpriteBlock figure_front;
    console::SpriteBlock figure_right;
    console::SpriteBlock figure_left;
    console::SpriteBlock life_icon;
};

// Told of each tick of play as its pause of `length` begins. A tick that ends before its pause (a
// life lost, the level won, the menu or the map opened) is not told.
using TickWatcher = std::function<void(std::chrono::milliseconds length)>;

// The picture files that the game reads at start-up, each once.
std::vector<std::string> picture_file_names();

class Game {
public:
    explicit Game(console::Console& console, Settings settings = {});

    // Runs the game from start-up to its end. It ends only through console.end_program()
    // (the menu's "Konec" or an end screen), which raises console::ProgramEnd.
    void run();

    // Tells `watcher` of each tick from now on (an empty one: of none).
    void watch_ticks(TickWatcher watcher) { tick_watcher_ = std::move(watcher); }

    // Read-only views of the game state.
    int level_number() const { return level_number_; }
    int lives() const { return lives_; }
    int points() const { return points_; }
    int target() const { return target_; }
    int energy() const { return figure_.energy; }
    int jump_counter() const { return figure_.jump_counter; }
    Facing facing() const { return facing_; }
    int facing_timer() const { return facing_timer_; }
    bool bonus_level() const { return bonus_flag_; }
    int bonus_time() const { return bonus_time_; }
    int second_mark() const { return second_mark_; }
    int figure_x() const { return figure_.x; }
    int figure_y() const { return figure_.y; }
    const std::string& last_key() const { return last_key_; }
    int menu_selection() const { return menu_selection_; }
    const console::Text16& title() const { return title_; }
    // Cells outside the map read as empty, not visited.
    std::int16_t tile(int x, int y) const;
    bool visited(int x, int y) const;
    int sound_switch() const { return sound_switch_; }
    const SpriteSet& sprites() const { return sprites_; }

private:
    enum class Step { level_start, play_screen, tick };
    enum class Redraw { figure_drawn, level_won };

    // flow_and_level_start.cpp
    void start_up();
    Step level_start();
    bool read_level_file();  // false when the file holds no level
    void level_intro_screen();
    Step life_lost();
    Step level_won();

    // tick.cpp
    Step tick();
    int whole_second() const;

    // window_redraw.cpp
    [[nodiscard]] Redraw window_redraw();
    void draw_window_cell(int x, int y);
    void draw_black_square(int left, int top);
    void draw_figure();

    // play_screen.cpp
    Step play_screen_build();
    void draw_life_icons();

    // status.cpp
    void print_blanks(int row, int column);  // the run of blanks that clears a status line
    void print_time_line();
    void print_points_line();
    void time_line_update();
    void points_line_update();
    void energy_bar_shrink();
    void energy_bar_refill();

    // menus.cpp
    void main_menu();
    void instructions_screen();
    [[noreturn]] void closing_screen();
    [[noreturn]] void game_over_screen();
    void print_at(int row, int column, std::string_view text);  // text, then to the next row

    // map_overlay.cpp
    void map_overlay();

    // sprite_loading.cpp
    void load_sprites();

    // sound_cues.cpp
    void jump_cue();
    void trampoline_cue();
    void medkit_cue();
    void coin_cue();
    void level_tune_or_wait();
    void victory_tune();
    void last_level_tune();
    void game_over_tune();

    // Clears a cell of the level map; a cell outside it is left alone.
    void clear_tile(int x, int y);
    std::int16_t figure_tile() const { return tile(figure_.x, figure_.y); }

    console::Console& console_;
    const Settings settings_;
    TickWatcher tick_watcher_;

    int level_number_ = first_level;
    // The level about to start was reached by winning one that counted as reached: it is kept as
    // progress (a level started with --level counts only when it was reached before).
    bool reached_by_counted_win_ = false;
    int lives_ = 0;
    int points_ = 0;
    int target_ = 0;
    Facing facing_ = Facing::front;
    int facing_timer_ = 0;
    bool bonus_flag_ = false;
    int bonus_time_ = 0;
    int second_mark_ = 0;
    movement::Figure figure_;  // position, jump counter and energy
    std::string last_key_;
    int menu_selection_ = 0;
    console::Text16 title_{};
    CellMap level_map_{};
    CellMap visited_map_{};
    int sound_switch_ = 0;
    SpriteSet sprites_;
};

}  // namespace game
