// Start-up, the transfer loop, the level start and the level intro screen.

#include "formats/level_file.h"
#include "game/game.h"
#include "game/progress_file.h"
#include "game/screen_layout.h"
#include "formats/tile_codes.h"

namespace game {

Game::Game(console::Console& console, Settings settings) : console_(console), settings_(settings) {}

// The range check precedes the casts because a negative coordinate turned into std::size_t would
// become a huge index.
std::int16_t Game::tile(int x, int y) const {
    if (x < 0 || x >= map_size || y < 0 || y >= map_size) return tile::empty;
    return level_map_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

bool Game::visited(int x, int y) const {
    if (x < 0 || x >= map_size || y < 0 || y >= map_size) return false;
    return visited_map_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 0;
}

void Game::clear_tile(int x, int y) {
    if (x < 0 || x >= map_size || y < 0 || y >= map_size) return;
    level_map_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = tile::empty;
}

void Game::run() {
    start_up();
    Step next = Step::level_start;
    for (;;) {
        switch (next) {
            case Step::level_start: next = level_start(); break;
            case Step::play_screen: next = play_screen_build(); break;
            case Step::tick: next = tick(); break;
        }
    }
}

void Game::start_up() {
    level_number_ = settings_.first_level;
    sound_switch_ = settings_.sound_on ? 1 : 0;

    console_.clear_screen();
    console_.set_graphics_mode();
    console_.flood_fill(1, 1, colour::blue);
    load_sprites();

    console_.clear_screen();
    main_menu();
    lives_ = spare_lives_at_start;
}

Game::Step Game::level_start() {
    // Zero spare lives still allows an attempt: from 4, the fifth loss gives -1 and the game ends
    // here.
    if (lives_ < 0) game_over_screen();
    if (level_number_ == victory_level) closing_screen();

    // The target starts from the points already held and read_level_file adds the coins of the
    // map, so 12 points and 8 coins make 20. This line must therefore stay ahead of the read.
    target_ = points_;
    movement::begin_attempt(figure_);
    facing_ = Facing::front;
    bonus_flag_ = false;
    for (auto& column : visited_map_) column.fill(0);

    // An empty level ends the game before progress is kept, so its number is never stored as
    // reached. closing_screen does not return.
    if (!read_level_file()) closing_screen();
    if (settings_.keep_progress && reached_by_counted_win_) keep_level_reached(level_number_);
    // Cleared once used, so that a restart after a lost life does not store the level again.
    reached_by_counted_win_ = false;

    if (formats::is_bonus_level(level_number_)) {
        // Set before the intro screen, which prints the bonus line by this flag.
        bonus_flag_ = true;
        bonus_time_ = bonus_seconds;
    }
    level_intro_screen();
    return Step::play_screen;
}

bool Game::read_level_file() {
    const formats::GameLevel level = formats::read_game_level(level_number_, level_map_);
    if (level.empty) return false;
    // Without a start cell the figure's coordinates are left alone here.
    if (level.start) {
        figure_.x = level.start->x;
        figure_.y = level.start->y;
    }
    target_ += level.coins;
    title_ = level.title;
    return true;
}

void Game::level_intro_screen() {
    console_.clear_screen();
    print_at(11, 35, std::string_view(title_.data(), title_.size()));
    console_.locate(13, 35);
    console_.print_text(console_.text(console::Text::level_word), console::LineEnd::no);
    console_.print_number(level_number_, console::LineEnd::yes);
    if (bonus_flag_) print_at(14, 33, console_.text(console::Text::bonus_round));
    level_tune_or_wait();
}

Game::Step Game::life_lost() {
    --lives_;
    return Step::level_start;
}

Game::Step Game::level_won() {
    // The first level is open to all; any other counts as reached once it is kept.
    if (settings_.keep_progress) {
        // Judged on the level just won, hence before the increment. With 5 stored, winning 5 lets
        // level_start keep 6, while winning 7 leaves the record alone. With nothing stored, only
        // the first level counts.
        reached_by_counted_win_ = level_number_ == first_level || level_number_ <= highest_level_reached().value_or(first_level);
    }
    ++level_number_;
    return Step::level_start;
}

}  // namespace game
