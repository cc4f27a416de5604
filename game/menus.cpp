// The main menu, the instructions screen and the two end screens.

#include <array>
#include <string_view>

#include "console/keys/keys.h"
#include "game/game.h"
#include "game/screen_layout.h"

namespace game {

namespace {

inline constexpr int menu_column = 33;
inline constexpr int arrow_column = 30;
inline constexpr int first_entry_row = 10;
inline constexpr int entry_row_spacing = 2;
inline constexpr int play_entry = 0;
inline constexpr int instructions_entry = 1;
inline constexpr int end_entry = 2;

inline constexpr std::array<console::Text, 3> menu_entries{console::Text::menu_play, console::Text::menu_instructions,
                                                           console::Text::menu_quit};

int arrow_row(int selection) { return first_entry_row + entry_row_spacing * selection; }

}  // namespace

void Game::print_at(int row, int column, std::string_view text) {
    console_.locate(row, column);
    console_.print_text(text, console::LineEnd::yes);
}

// Returns when the player chooses to play; "Konec" ends the program here.
void Game::main_menu() {
    namespace key = console::key;
    for (;;) {
        print_at(arrow_row(menu_selection_), arrow_column, "->");
        // Drops the keys still waiting: the one that opened the menu, the last menu key, or the
        // one that closed the instructions.
        while (!last_key_.empty()) last_key_ = console_.poll_key();
        for (int entry = 0; entry < static_cast<int>(menu_entries.size()); ++entry) {
            print_at(arrow_row(entry), menu_column, console_.text(menu_entries[static_cast<std::size_t>(entry)]));
        }

        console_.wait_or_key(0);
        last_key_ = console_.poll_key();

        if (last_key_ == key::enter) {
            if (menu_selection_ == play_entry) return;
            if (menu_selection_ == instructions_entry) {
                instructions_screen();
                continue;
            }
            if (menu_selection_ == end_entry) console_.end_program();
        }
        if (menu_selection_ > play_entry && last_key_ == key::up) {
            print_at(arrow_row(menu_selection_), arrow_column, "  ");
            --menu_selection_;
            print_at(arrow_row(menu_selection_), arrow_column, "->");
        }
        if (menu_selection_ < end_entry && last_key_ == key::down) {
            print_at(arrow_row(menu_selection_), arrow_column, "  ");
            ++menu_selection_;
            print_at(arrow_row(menu_selection_), arrow_column, "->");
        }
    }
}

void Game::instructions_screen() {
    console_.clear_screen();
    console_.print_text("", console::LineEnd::yes);
    console_.print_text("", console::LineEnd::yes);
    // One print: the rows of the text are parted by line feeds, each of which ends a row.
    console_.print_text(console_.text(console::Text::instructions), console::LineEnd::yes);
    console_.wait_or_key(0);
    console_.clear_screen();
}

void Game::closing_screen() {
    console_.clear_screen();
    console_.flood_fill(1, 1, colour::green);
    console_.wait_or_key(1);
    if (level_number_ == victory_level) {
        print_at(12, 18, console_.text(console::Text::victory));
        victory_tune();
    } else {
        print_at(12, 10, console_.text(console::Text::last_level));
        last_level_tune();
    }
    console_.wait_or_key(0);
    console_.end_program();
}

void Game::game_over_screen() {
    console_.clear_screen();
    console_.flood_fill(1, 1, colour::red);
    console_.locate(14, 30);
    console_.wait_or_key(1);
    console_.print_text(console_.text(console::Text::game_over), console::LineEnd::yes);
    game_over_tune();
    console_.wait_or_key(0);
    console_.end_program();
}

}  // namespace game
