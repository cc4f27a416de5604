#include "console/hosts/sdl/sdl_keys.h"

namespace console::sdl {
namespace {

using Key = KeyDown::Key;

// The keys known by their position: the keypad keys that are digits with NumLock on and cursor
// keys with it off (with NumLock off SDL may report them with the cursor keys' key codes).
Key positional_key(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_0: return Key::keypad_0;
    case SDL_SCANCODE_KP_1: return Key::keypad_1;
    case SDL_SCANCODE_KP_2: return Key::keypad_2;
    case SDL_SCANCODE_KP_3: return Key::keypad_3;
    case SDL_SCANCODE_KP_4: return Key::keypad_4;
    case SDL_SCANCODE_KP_5: return Key::keypad_5;
    case SDL_SCANCODE_KP_6: return Key::keypad_6;
    case SDL_SCANCODE_KP_7: return Key::keypad_7;
    case SDL_SCANCODE_KP_8: return Key::keypad_8;
    case SDL_SCANCODE_KP_9: return Key::keypad_9;
    case SDL_SCANCODE_KP_PERIOD: return Key::keypad_period;
    // Ctrl changes what some systems report for these two (Ctrl+Pause is Break), not their position.
    case SDL_SCANCODE_PAUSE: return Key::pause;
    case SDL_SCANCODE_SCROLLLOCK: return Key::scroll_lock;
    default: return Key::other;
    }
}

Key named_key(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_HOME: return Key::home;
    case SDLK_END: return Key::end;
    case SDLK_PAGEUP: return Key::page_up;
    case SDLK_PAGEDOWN: return Key::page_down;
    case SDLK_INSERT: return Key::insert;
    case SDLK_DELETE: return Key::del;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::enter;
    case SDLK_ESCAPE: return Key::escape;
    case SDLK_TAB: return Key::tab;
    case SDLK_BACKSPACE: return Key::backspace;
    case SDLK_F11: return Key::f11;
    case SDLK_F12: return Key::f12;
    default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        return static_cast<Key>(static_cast<int>(Key::f1) + static_cast<int>(sym - SDLK_F1));
    }
    return Key::other;
}

bool is_keypad_operator(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_MULTIPLY:
    case SDL_SCANCODE_KP_MINUS:
    case SDL_SCANCODE_KP_PLUS:
    case SDL_SCANCODE_KP_EQUALS:
    case SDL_SCANCODE_KP_COMMA: return true;
    default: return false;
    }
}

// A key whose key text is the character the layout types (letters, digits, punctuation, space).
bool is_character_key(const SDL_Keysym& key) {
    const bool character_code =
        key.sym >= SDLK_SPACE && key.sym != SDLK_DELETE && (key.sym & SDLK_SCANCODE_MASK) == 0;
    return character_code || is_keypad_operator(key.scancode);
}

// The letter 0..25 of a key, by the layout's key code or, for layouts without Latin letters, by
// the key's position.
std::optional<int> letter_of(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<int>(key.sym - SDLK_a);
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return static_cast<int>(key.scancode - SDL_SCANCODE_A);
    }
    return std::nullopt;
}

char control_punctuation(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LEFTBRACKET: return '[';
    case SDLK_BACKSLASH: return '\\';
    case SDLK_RIGHTBRACKET: return ']';
    case SDLK_6: return '6';
    case SDLK_MINUS: return '-';
    default: return 0;
    }
}

}  // namespace

KeyDown describe_key(const SDL_Keysym& key) {
    KeyDown down;
    down.key = positional_key(key.scancode);
    if (down.key == Key::other) down.key = named_key(key.sym);
    if (down.key == Key::other && is_character_key(key)) down.key = Key::character;
    down.letter = letter_of(key);
    down.control_punctuation = control_punctuation(key.sym);
    down.ctrl = (key.mod & KMOD_CTRL) != 0;
    down.shift = (key.mod & KMOD_SHIFT) != 0;
    down.alt = (key.mod & KMOD_ALT) != 0;
    down.left_alt = (key.mod & KMOD_LALT) != 0 && (key.mod & (KMOD_RALT | KMOD_MODE)) == 0;
    down.num_lock = (key.mod & KMOD_NUM) != 0;
    return down;
}

}  // namespace console::sdl
