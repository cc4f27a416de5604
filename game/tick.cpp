// One tick of play: at most one key, the figure's moves by the movement rules with the drawing and
// the sounds of each, the pause, the key flush and the facing timer.

#include <array>
#include <span>
#include <string_view>

#include "console/keys/keys.h"
#include "console/files/numbers.h"
#include "game/game.h"
#include "game/screen_layout.h"
#include "game/movement_rules.h"

namespace game {

namespace {

inline constexpr int facing_timer_rest = -1;

movement::Key movement_key(const std::string& key_text) {
    if (key_text == console::key::left) return movement::Key::left;
    if (key_text == console::key::right) return movement::Key::right;
    if (key_text == console::key::up) return movement::Key::up;
    return movement::Key::none;
}

// With responsive keys a held Left or Right steps every tick it is held, the newer of the two when
// both are; a held Up jumps again whenever the figure stands, while no sideways key is held.
constexpr std::array steps{console::key::left, console::key::right};
constexpr std::array jump{console::key::up};
constexpr std::array<std::span<const std::string_view>, 2> held_keys{std::span(steps), std::span(jump)};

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

    last_key_ = settings_.responsive_keys ? console_.poll_key_or_held(held_keys) : console_.poll_key();

    if (console::lower_case(last_key_) == "r") return life_lost();
    if (last_key_ == key::escape) {
        main_menu();
        return Step::play_screen;
    }
    if (last_key_ == key::tab) {
        map_overlay();
        return Step::play_screen;
    }

    Step ended = Step::tick;
    const auto tiles = [this](int x, int y) { return tile(x, y); };
    const bool ran_on = movement::play_tick(figure_, movement_key(last_key_), tiles, [&](movement::Event event) {
        switch (event) {
            case movement::Event::moved:
                if (window_redraw() == Redraw::figure_drawn) return true;
                ended = Step::level_start;
                return false;
            case movement::Event::jump_started: jump_cue(); return true;
            case movement::Event::burnt: energy_bar_shrink(); return true;
            case movement::Event::thrown:
                console_.draw_block(layout::figure_left, layout::below_figure_top, sprites_.pressed_trampoline);
                trampoline_cue();
                return true;
            case movement::Event::life_lost: ended = life_lost(); return false;
        }
        return true;
    });
    if (!ran_on) return ended;

    if (tick_watcher_) tick_watcher_(tick_pause);
    console_.pause(tick_pause);

    // Keys that came while a key was being acted on are dropped (with responsive keys only the
    // repeats of a held key); after a tick without a key the waiting keys stay for the next tick.
    if (!last_key_.empty()) {
        if (settings_.responsive_keys) {
            console_.drop_key_repeats();
            last_key_.clear();
        }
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
