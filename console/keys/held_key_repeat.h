#pragma once
// The keys held down, and the repeat of a key that is still held when a key pressed after it is let
// go. A window system
// repeats only the newest key held down: hold Right, tap Up, and Right falls silent although it is
// still down. This gives such a key its repeat back, as the controllers' directions have it: after
// the repeat delay from the release, then at the repeat rate, until the key is let go, another key
// is pressed, or the window system repeats the key again by itself. The host tells it each key that
// goes down and up, by a number of its own for the key; the times come in with the calls.

#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/keys/press_source.h"
#include "console/keys/key_assembly.h"
#include "console/keys/gamepad_keyboard.h"

namespace console {

class HeldKeyRepeat : public PressSource {
public:
    // With `resume` false it only keeps track of the keys held.
    HeldKeyRepeat(KeyRepeat repeat, bool resume) : repeat_(repeat), resume_(resume) {}

    // `text` is the key text that the key gives ("" for keys whose text comes from the layout,
    // which do not repeat here); `repeat` tells the window system's repeat from a fresh press.
    void key_down(int key, std::string text, bool repeat, Instant when);
    // As above, with the text that the key-down gives by itself.
    void key_down(int key, const KeyDown& down, Instant when);
    void key_up(int key, Instant when);

    // Its presses are the repeats, each marked as one; the next is due then.
    std::optional<Instant> next_deadline() const override;

    // The key texts of the keys held, each once, the one pressed last at the end; keys whose
    // text comes from the layout are left out.
    std::vector<std::string> held_texts() const;
    // Lets go of every key, as when the window loses the keyboard.
    void release_all();

private:
    struct Held {
        int key;
        std::string text;
    };
    void make_due(Instant when) override;  // the repeats of the newest held key

    KeyRepeat repeat_;
    bool resume_;
    std::vector<Held> held_;     // in the order they went down, the newest last
    bool resuming_ = false;      // the newest held key repeats here, not by the window system
    Instant next_repeat_{};
};

}  // namespace console
