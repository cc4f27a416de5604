// The window redraw: the 9 x 7 cells around the figure, the visited map, the pickups in the
// figure's cell and the figure in its facing.

#include "console/keys/keys.h"
#include "game/game.h"
#include "game/movement_rules.h"
#include "game/screen_layout.h"
#include "formats/tile_codes.h"

namespace game {

namespace {

// Set by a redraw and lowered at the end of each full tick: a redraw during the tick's moves sets
// 10, the same tick leaves 9, and the ninth full tick after it without another redraw reaches 0
// and turns the figure to the front.
inline constexpr int facing_timer_start = 10;

// Also guards the index into visited_map_, since a figure near the map's edge has window cells
// with negative coordinates; those are drawn black instead.
bool shown_in_window(int x, int y) {
    return x >= 0 && x <= last_shown_index && y >= 0 && y <= last_shown_index;
}

}  // namespace

Game::Redraw Game::window_redraw() {
    for (int x = figure_.x - layout::window_half_columns; x <= figure_.x + layout::window_half_columns; ++x) {
        for (int y = figure_.y - layout::window_half_rows; y <= figure_.y + layout::window_half_rows; ++y) {
            if (x == figure_.x && y == figure_.y) continue;
            if (shown_in_window(x, y)) {
                visited_map_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = 1;
                draw_window_cell(x, y);
            } else {
                draw_black_square(layout::figure_left + layout::cell_pixels * (x - figure_.x),
                                  layout::figure_top + layout::cell_pixels * (y - figure_.y));
            }
        }
    }

    // A medkit has already raised the energy inside find_in_cell, at most to full (70 becomes 100,
    // not 110), so the bar refill below shows the new value.
    switch (movement::find_in_cell(figure_, figure_tile(), points_ == target_)) {
        case movement::Find::door:
            // The returned step is dropped because the callers act on Redraw::level_won
            // themselves; they must stop there, as the figure has not been drawn.
            static_cast<void>(level_won());
            return Redraw::level_won;
        case movement::Find::medkit:
            medkit_cue();
            clear_tile(figure_.x, figure_.y);
            energy_bar_refill();
            break;
        case movement::Find::coin:
            ++points_;
            clear_tile(figure_.x, figure_.y);
            coin_cue();
            points_line_update();
            break;
        case movement::Find::nothing: break;
    }

    // When the facing timer runs out, tick has already emptied last_key_, so the redraw it asks
    // for cannot turn the figure sideways again.
    if (last_key_ == console::key::right) {
        facing_ = Facing::right;
    } else if (last_key_ == console::key::left) {
        facing_ = Facing::left;
    }
    // Every redraw with a sideways facing restarts the countdown, even one caused by a rise or a
    // fall.
    if (facing_ != Facing::front) facing_timer_ = facing_timer_start;
    draw_figure();
    return Redraw::figure_drawn;
}

void Game::draw_window_cell(int x, int y) {
    // The leftmost column starts at 295 - 4 * 50 = 95, just inside the frame line at 94. In the
    // rightmost column a black square ends at 495 + 50 = 545, so its extra line still stays clear
    // of the frame at 546.
    const int left = layout::figure_left + layout::cell_pixels * (x - figure_.x);
    const int top = layout::figure_top + layout::cell_pixels * (y - figure_.y);
    switch (tile(x, y)) {
        case tile::empty:
        case tile::start: draw_black_square(left, top); break;
        case tile::wall: console_.draw_block(left, top, sprites_.wall); break;
        case tile::door: console_.draw_block(left, top, sprites_.door); break;
        case tile::coin: console_.draw_block(left, top, sprites_.coin); break;
        case tile::fire: console_.draw_block(left, top, sprites_.fire); break;
        case tile::trampoline: console_.draw_block(left, top, sprites_.trampoline); break;
        case tile::medkit: console_.draw_block(left, top, sprites_.medkit); break;
        default: break;  // codes without a picture leave the cell as the screen shows it
    }
}

// One pixel wider and taller than a tile; the cells drawn after it cover the extra line.
void Game::draw_black_square(int left, int top) {
    console_.fill_box(left, top, left + layout::cell_pixels, top + layout::cell_pixels, colour::black);
}

void Game::draw_figure() {
    const console::SpriteBlock& figure = facing_ == Facing::right  ? sprites_.figure_right
                                         : facing_ == Facing::left ? sprites_.figure_left
                                                                   : sprites_.figure_front;
    console_.draw_block(layout::figure_left, layout::figure_top, figure);
}

}  // namespace game
