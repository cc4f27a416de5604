// One tick of play: at most one key, one step sideways, one cell up or down, fire and trampoline,
// the pause, the key flush and the facing timer.

#include "console/keys/keys.h"
#include "console/files/numbers.h"
#include "game/game.h"
#include "game/screen_layout.h"
#include "game/tile_codes.h"

namespace game {

namespace {

inline constexpr int jump_start_counter = 4;
inline constexpr int trampoline_counter = 6;
inline constexpr int resting_counter = -8;
inline constexpr int leftmost_step_column = 1;   // a step left needs x above this
inline constexpr int rightmost_step_column = 46; // a step right needs x below this
inline constexpr int facing_timer_rest = -1;

}  // namespace

int Game::whole_second() const {
    return static_cast<int>(console::floor_real(console_.clock_seconds()));
}

Game::Step Game::tick() {
    namespace key = console::key;

    // The bonus clock counts at most one second per tick.
    if (bonus_flag_ && whole_second() != second_mark_) {
        second_mark_ = whole_second();
        --bonus_time_;
        time_line_update();
        if (bonus_time_ == 0) return level_won();
    }

    last_key_ = console_.poll_key();

    if (console::lower_case(last_key_) == "r") return life_lost();
    if (last_key_ == key::escape) {
        main_menu();
        return Step::play_screen;
    }
    if (last_key_ == key::tab) {
        map_overlay();
        return Step::play_screen;
    }

    if (last_key_ == key::left && figure_x_ > leftmost_step_column &&
        !tile::blocks_step(tile(figure_x_ - 1, figure_y_))) {
        --figure_x_;
        if (window_redraw() == Redraw::level_won) return Step::level_start;
    }
    if (last_key_ == key::right && figure_x_ < rightmost_step_column &&
        !tile::blocks_step(tile(figure_x_ + 1, figure_y_))) {
        ++figure_x_;
        if (window_redraw() == Redraw::level_won) return Step::level_start;
    }
    if (last_key_ == key::up && tile::carries_jump(tile(figure_x_, figure_y_ + 1))) {
        jump_counter_ = jump_start_counter;
        jump_cue();
    }

    if (jump_counter_ > resting_counter) {
        --jump_counter_;
        if (jump_counter_ > 0 && !tile::blocks_rise(tile(figure_x_, figure_y_ - 1))) {
            --figure_y_;
            if (window_redraw() == Redraw::level_won) return Step::level_start;
        }
    }
    if (jump_counter_ == resting_counter && !tile::supports(tile(figure_x_, figure_y_ + 1))) {
        // Below the map's last row there is nothing to land on.
        if (figure_y_ + 1 >= map_size) return life_lost();
        ++figure_y_;
        if (window_redraw() == Redraw::level_won) return Step::level_start;
    }

    if (tile(figure_x_, figure_y_ + 1) == tile::fire) {
        --energy_;
        energy_bar_shrink();
        if (energy_ <= 0) return life_lost();
    }
    if (tile(figure_x_, figure_y_ + 1) == tile::trampoline) {
        jump_counter_ = trampoline_counter;
        console_.draw_block(layout::figure_left, layout::below_figure_top, sprites_.pressed_trampoline);
        trampoline_cue();
    }

    console_.pause(tick_pause);

    // Keys that came while a key was being acted on are dropped; after a tick without a key the
    // waiting keys stay for the next tick.
    if (!last_key_.empty()) {
        while (!last_key_.empty()) last_key_ = console_.poll_key();
    }

    if (facing_timer_ > facing_timer_rest) {
        --facing_timer_;
        if (facing_timer_ == 0) {
            facing_ = Facing::front;
            if (window_redraw() == Redraw::level_won) return Step::level_start;
        }
    }
    return Step::tick;
}

}  // namespace game
