#pragma once
// How the window's key events become key presses. A character key sends a key-down event and then
// a text event with the character the keyboard layout gives; every other key sends only the
// key-down. The assembler pairs the two so that a character key is one press carrying its text.

#include <SDL_keyboard.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"

namespace console::sdl {

// What one key-down event stands for.
struct KeyDownMeaning {
    enum class Kind {
        press,               // a press with `text` ("" for keys without a key text, such as Shift)
        press_ignoring_text, // as `press`; the text event of the same key (Alt+a, Ctrl+1) is dropped
        press_awaiting_text, // a character key: the text event that follows supplies the key text
        break_key,           // Ctrl+Break
        toggle_fullscreen,   // Alt+Enter, F11: a window command, not a press
    };
    Kind kind = Kind::press;
    std::string text;

    bool operator==(const KeyDownMeaning&) const = default;
};

KeyDownMeaning interpret_key_down(const SDL_Keysym& key);

class KeyAssembler {
public:
    // How long a character key's press waits for its text event. The window system sends the
    // text right behind the key-down, so this only matters for a key that sends none (a dead key).
    static constexpr std::chrono::milliseconds text_wait{20};

    // Returns what the key stood for, so that the window can carry out a window command.
    KeyDownMeaning::Kind key_down(const SDL_Keysym& key, Instant when);
    void text_input(std::string_view utf8, Instant when);

    // Every press complete at `when`, oldest first.
    std::vector<KeyPress> take_ready(Instant when);
    bool has_ready(Instant when) const;
    // When a press still waiting for its text is given up on, if one is waiting.
    std::optional<Instant> next_deadline() const;

private:
    struct Awaiting {
        std::optional<KeyPress> press;  // empty when the press already went out (text is dropped)
        Instant since;
    };
    void close_awaiting();
    void expire(Instant when);

    std::vector<KeyPress> ready_;
    std::optional<Awaiting> awaiting_;
};

}  // namespace console::sdl
