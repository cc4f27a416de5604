/*
 * Keeps the held keys in the order of their presses and, when the newest is let go, repeats the
 * one before it. While resuming_ is set, held_ is not empty and its last key has a text, which
 * make_due relies on.
 */
#include "console/keys/held_key_repeat.h"

#include <algorithm>

namespace console {

void HeldKeyRepeat::key_down(int key, std::string text, bool repeat, Instant when) {
    make_due(when);
    if (repeat) {
        // The window system repeats the newest key again by itself.
        if (!held_.empty() && held_.back().key == key) resuming_ = false;
        return;
    }
    // A key already listed moves to the end instead of being listed twice.
    std::erase_if(held_, [key](const Held& held) { return held.key == key; });
    held_.push_back(Held{key, std::move(text)});
    resuming_ = false;
}

void HeldKeyRepeat::key_down(int key, const KeyDown& down, Instant when) {
    KeyDownMeaning meaning = interpret_key_down(down);
    // An empty text keeps the key in the order but stops it from repeating here, as with Ctrl and
    // a letter.
    if (meaning.kind != KeyDownMeaning::Kind::press) meaning.text.clear();
    key_down(key, std::move(meaning.text), down.repeat, when);
}

void HeldKeyRepeat::key_up(int key, Instant when) {
    make_due(when);
    const bool was_newest = !held_.empty() && held_.back().key == key;
    std::erase_if(held_, [key](const Held& held) { return held.key == key; });
    if (!was_newest) return;
    // With a delay of 500 ms, Right held and Up let go at 1000 ms, Right repeats from 1500 ms.
    resuming_ = resume_ && !held_.empty() && !held_.back().text.empty();
    next_repeat_ = when + repeat_.delay;
}

void HeldKeyRepeat::make_due(Instant when) {
    if (!resuming_) return;
    for (; next_repeat_ <= when; next_repeat_ += repeat_.interval) {
        add_ready(KeyPress{held_.back().text, false, true});
    }
}

std::optional<Instant> HeldKeyRepeat::next_deadline() const {
    if (!resuming_) return std::nullopt;
    return next_repeat_;
}

}  // namespace console

namespace console {

std::vector<std::string> HeldKeyRepeat::held_texts() const {
    std::vector<std::string> texts;
    for (const Held& held : held_) {
        if (held.text.empty()) continue;
        // Two keys can give the same text; the later press decides its place.
        std::erase(texts, held.text);
        texts.push_back(held.text);
    }
    return texts;
}

void HeldKeyRepeat::release_all() {
    held_.clear();
    resuming_ = false;
}

}  // namespace console
