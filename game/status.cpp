// The status display during play: the time line, the points line and the energy bar.

#include "console/files/numbers.h"
#include "game/game.h"
#include "game/screen_layout.h"

namespace game {

void Game::print_time_line() {
    console_.locate(layout::time_line_row, layout::time_line_column);
    console_.print_text(console_.text(console::Text::time_label), console::LineEnd::no);
    console_.print_number(bonus_time_, console::LineEnd::yes);
}

void Game::print_points_line() {
    console_.locate(layout::points_line_row, layout::points_line_column);
    console_.print_text(console_.text(console::Text::points_label), console::LineEnd::no);
    console_.print_number(points_, console::LineEnd::no);
    console_.print_text(console_.text(console::Text::points_separator), console::LineEnd::no);
    console_.print_number(target_, console::LineEnd::yes);
}

void Game::print_blanks(int row, int column) {
    console_.locate(row, column);
    console_.print_text(console::spaces(layout::status_blanks), console::LineEnd::yes);
}

// The blanks clear a longer text of the previous second (10 down to 9).
void Game::time_line_update() {
    print_blanks(layout::time_line_row, layout::time_line_column);
    print_time_line();
}

// Points only grow during an attempt, so the new line always covers the old one.
void Game::points_line_update() { print_points_line(); }

// The shrink and the refill blacken the bar's end column too, so the red part then ends one
// pixel short of what the play screen build draws for the same energy.
void Game::energy_bar_shrink() {
    using namespace layout;
    console_.fill_box(bar_full_right, bar_top, bar_left + 2 * figure_.energy, bar_bottom, colour::black);
}

void Game::energy_bar_refill() {
    using namespace layout;
    console_.fill_box(bar_full_right, bar_top, bar_left, bar_bottom, colour::light_red);
    console_.fill_box(bar_full_right, bar_top, bar_left + 2 * figure_.energy, bar_bottom, colour::black);
}

}  // namespace game
