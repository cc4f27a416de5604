#pragma once
// How a host's key events become key presses, whatever the host. A host describes each key that
// goes down (which key, which modifiers) and hands over the text the keyboard layout types; the
// assembler turns them into key presses with the key texts of the PC keyboard. A character key's
// text comes apart from its key-down (a separate text event on the desktop, the event's character
// in the browser), so the assembler pairs the two: a character key is one press carrying its text.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/keys/press_source.h"

namespace console {

// A key that goes down, as far as its key text depends on it.
struct KeyDown {
    enum class Key {
        other,      // a key without a key text (Shift, Caps Lock, F13 ...)
        character,  // letters, digits, punctuation, space, keypad operators: the layout types its text
        up, down, left, right, home, end, page_up, page_down, insert, del,  // the cursor block
        // The keypad keys that are digits with NumLock on and cursor keys with it off; keypad 5 is
        // a digit only.
        keypad_0, keypad_1, keypad_2, keypad_3, keypad_4, keypad_5, keypad_6, keypad_7, keypad_8,
        keypad_9, keypad_period,
        enter, escape, tab, backspace,
        f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
        pause, scroll_lock,
    };
    Key key = Key::other;
    std::optional<int> letter;     // 0..25 for a letter key, by the layout or else by its position
    char control_punctuation = 0;  // '[', '\\', ']', '6' or '-' when the key is one of those
    bool ctrl = false;
    bool shift = false;
    bool alt = false;       // either Alt, AltGr included
    bool left_alt = false;  // the left Alt, which types no character (AltGr does)
    bool num_lock = false;
    bool repeat = false;    // the keyboard's repeat of the key held down, not a fresh press
};

// What one key-down stands for.
struct KeyDownMeaning {
    enum class Kind {
        press,               // a press with `text` ("" for keys without a key text, such as Shift)
        press_ignoring_text, // as `press`; the text of the same key (Alt+a, Ctrl+1) is dropped
        press_awaiting_text, // a character key: the text that follows supplies the key text
        break_key,           // Ctrl+Break
        toggle_fullscreen,   // Alt+Enter, F11: a window command, not a press
    };
    Kind kind = Kind::press;
    std::string text;

    bool operator==(const KeyDownMeaning&) const = default;
};

KeyDownMeaning interpret_key_down(const KeyDown& key);

class KeyAssembler : public PressSource {
public:
    // How long a character key's press waits for its text. The host hands the text over right
    // behind the key-down, so this only matters for a key that types none (a dead key).
    static constexpr std::chrono::milliseconds text_wait{20};

    // Returns what the key stood for, so that the host can carry out a window command.
    KeyDownMeaning::Kind key_down(const KeyDown& key, Instant when);
    void text_input(std::string_view utf8, Instant when);

    // When a press still waiting for its text is given up on, if one is waiting.
    std::optional<Instant> next_deadline() const override;

private:
    struct Awaiting {
        std::optional<KeyPress> press;  // empty when the press already went out (text is dropped)
        Instant since;
    };
    void close_awaiting();
    void make_due(Instant when) override;  // gives up on a press that waited its time for its text

    std::optional<Awaiting> awaiting_;
};

}  // namespace console
