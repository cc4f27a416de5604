// The play screen build: window, frame, background, life icons, status lines and energy bar.

#include "game/game.h"
#include "game/screen_layout.h"

namespace game {

Game::Step Game::play_screen_build() {
    using namespace layout;

    second_mark_ = whole_second();
    console_.clear_screen();
    if (window_redraw() == Redraw::level_won) return Step::level_start;
    // The build always shows the figure from the front; the next redraw shows its facing again.
    console_.draw_block(figure_left, figure_top, sprites_.figure_front);

    console_.draw_box(frame_left, frame_top, frame_right, frame_bottom, colour::light_green);
    console_.flood_fill(background_seed_x, background_seed_y, colour::dark_grey, colour::light_green);
    draw_life_icons();

    // Each line is cleared by its run of blanks first; the time line only on a bonus level.
    if (bonus_flag_) time_line_update();
    print_blanks(points_line_row, points_line_column);
    print_points_line();

    console_.fill_box(bar_left, bar_top, bar_left + 2 * figure_.energy, bar_bottom, colour::light_red);
    return Step::tick;
}

void Game::draw_life_icons() {
    for (int i = 1; i <= lives_; ++i) {
        console_.draw_block(layout::life_icon_origin - layout::life_icon_spacing * i, layout::life_icon_top,
                            sprites_.life_icon);
    }
}

}  // namespace game
