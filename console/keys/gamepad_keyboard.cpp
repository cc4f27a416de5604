/*
 * Merges the directions held on the controllers' D-pads and sticks into one stream of arrow key
 * presses, and looks up the other buttons in the program's table. A change of a hold first queues
 * the repeats due by then, and only then updates the two lists: holds_ has an entry for each pad
 * and source, held_in_order_ has each direction once. The last direction in held_in_order_ is the
 * one that repeats, at next_repeat_.
 */
#include "console/keys/gamepad_keyboard.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "console/keys/keys.h"

namespace console {
namespace {

std::string_view arrow_text(Direction direction) {
    switch (direction) {
    case Direction::up: return key::up;
    case Direction::down: return key::down;
    case Direction::left: return key::left;
    case Direction::right: return key::right;
    }
    return key::none;
}

}  // namespace

void GamepadKeyboard::button_pressed(GamepadButton button, Instant when) {
    // Repeats that fell due before the button went down are queued first, so the presses stay in
    // the order of their times.
    make_due(when);
    const auto entry = std::find_if(buttons_.begin(), buttons_.end(),
                                    [button](const GamepadKey& key) { return key.button == button; });
    if (entry != buttons_.end()) add_ready(KeyPress{std::string(entry->text)});
}

void GamepadKeyboard::dpad_changed(int pad, Direction direction, bool held, Instant when) {
    set_held({pad, Source::dpad, direction}, held, when);
}

void GamepadKeyboard::stick_moved(int pad, StickAxis axis, int value, Instant when) {
    const Direction negative = axis == StickAxis::x ? Direction::left : Direction::up;
    const Direction positive = axis == StickAxis::x ? Direction::right : Direction::down;
    const Hold towards_negative{pad, Source::stick, negative};
    const Hold towards_positive{pad, Source::stick, positive};
    // The mark depends on the state before this event: at 12'000 a stick already held right stays
    // held (at least 10'000), while a resting one does not press (below 16'384).
    const int mark_negative = is_held(towards_negative) ? stick_release : stick_press;
    const int mark_positive = is_held(towards_positive) ? stick_release : stick_press;
    set_held(towards_negative, value <= -mark_negative, when);
    set_held(towards_positive, value >= mark_positive, when);
}

void GamepadKeyboard::pad_removed(int pad, Instant when) {
    // set_held erases from holds_, so the loop runs over a copy.
    std::vector<Hold> released;
    std::copy_if(holds_.begin(), holds_.end(), std::back_inserter(released),
                 [pad](const Hold& hold) { return hold.pad == pad; });
    for (const Hold& hold : released) set_held(hold, false, when);
}

void GamepadKeyboard::set_held(const Hold& hold, bool held, Instant when) {
    if (is_held(hold) == held) return;
    make_due(when);
    const bool direction_was_held = is_held(hold.direction);
    if (held) {
        holds_.push_back(hold);
    } else {
        std::erase(holds_, hold);
    }
    if (is_held(hold.direction) == direction_was_held) return;  // another source holds it too

    if (held) {
        add_ready(KeyPress{std::string(arrow_text(hold.direction))});
        held_in_order_.push_back(hold.direction);
        next_repeat_ = when + repeat_.delay;
        return;
    }
    // The direction was held until now, so held_in_order_ is not empty here. Letting go of an
    // older direction leaves the newest one's repeat time alone.
    const bool was_repeating = held_in_order_.back() == hold.direction;
    std::erase(held_in_order_, hold.direction);
    // The direction still held from before takes over the repeat, after a fresh delay.
    if (was_repeating) next_repeat_ = when + repeat_.delay;
}

bool GamepadKeyboard::is_held(Direction direction) const {
    return std::any_of(holds_.begin(), holds_.end(), [direction](const Hold& hold) { return hold.direction == direction; });
}

bool GamepadKeyboard::is_held(const Hold& hold) const {
    return std::find(holds_.begin(), holds_.end(), hold) != holds_.end();
}

void GamepadKeyboard::make_due(Instant when) {
    if (held_in_order_.empty()) return;
    const std::string_view text = arrow_text(held_in_order_.back());
    // Catches up after a late call: with a repeat due at 500 ms and an interval of about 33 ms, a
    // call at 570 ms queues three presses and leaves the next for about 600 ms.
    for (; next_repeat_ <= when; next_repeat_ += repeat_.interval) {
        add_ready(KeyPress{std::string(text), false, true});
    }
}

std::optional<Instant> GamepadKeyboard::next_deadline() const {
    if (held_in_order_.empty()) return std::nullopt;
    return next_repeat_;
}

}  // namespace console

namespace console {

std::vector<std::string> GamepadKeyboard::held_texts() const {
    std::vector<std::string> texts;
    for (const Direction direction : held_in_order_) texts.emplace_back(arrow_text(direction));
    return texts;
}

}  // namespace console
