#include "console/hosts/sdl_keys.h"

#include <string_view>

#include "console/hosts/sdl_text.h"
#include "console/keys.h"

namespace console::sdl {
namespace {

using namespace std::string_view_literals;
using Kind = KeyDownMeaning::Kind;

enum class CursorKey { none, up, down, left, right, home, end, page_up, page_down, insert, del };

// The key text of a cursor key, with Ctrl held or not, as the PC keyboard gives it.
std::string cursor_key_text(CursorKey key, bool ctrl) {
    switch (key) {
    case CursorKey::up: return std::string(ctrl ? "\0\x8D"sv : key::up);
    case CursorKey::down: return std::string(ctrl ? "\0\x91"sv : key::down);
    case CursorKey::left: return std::string(ctrl ? key::ctrl_left : key::left);
    case CursorKey::right: return std::string(ctrl ? key::ctrl_right : key::right);
    case CursorKey::home: return std::string(ctrl ? key::ctrl_home : key::home);
    case CursorKey::end: return std::string(ctrl ? key::ctrl_end : key::end);
    case CursorKey::page_up: return std::string(ctrl ? "\0\x84"sv : key::page_up);
    case CursorKey::page_down: return std::string(ctrl ? "\0v"sv : key::page_down);
    case CursorKey::insert: return std::string(ctrl ? "\0\x92"sv : key::insert);
    case CursorKey::del: return std::string(ctrl ? "\0\x93"sv : key::del);
    case CursorKey::none: break;
    }
    return {};
}

CursorKey cursor_block_key(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_UP: return CursorKey::up;
    case SDLK_DOWN: return CursorKey::down;
    case SDLK_LEFT: return CursorKey::left;
    case SDLK_RIGHT: return CursorKey::right;
    case SDLK_HOME: return CursorKey::home;
    case SDLK_END: return CursorKey::end;
    case SDLK_PAGEUP: return CursorKey::page_up;
    case SDLK_PAGEDOWN: return CursorKey::page_down;
    case SDLK_INSERT: return CursorKey::insert;
    case SDLK_DELETE: return CursorKey::del;
    default: return CursorKey::none;
    }
}

// The keypad keys that are digits with NumLock on and cursor keys with it off. Keypad 5 is a
// digit only; with NumLock off it has no key text.
std::optional<CursorKey> keypad_cursor_key(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_8: return CursorKey::up;
    case SDL_SCANCODE_KP_2: return CursorKey::down;
    case SDL_SCANCODE_KP_4: return CursorKey::left;
    case SDL_SCANCODE_KP_6: return CursorKey::right;
    case SDL_SCANCODE_KP_7: return CursorKey::home;
    case SDL_SCANCODE_KP_1: return CursorKey::end;
    case SDL_SCANCODE_KP_9: return CursorKey::page_up;
    case SDL_SCANCODE_KP_3: return CursorKey::page_down;
    case SDL_SCANCODE_KP_0: return CursorKey::insert;
    case SDL_SCANCODE_KP_PERIOD: return CursorKey::del;
    case SDL_SCANCODE_KP_5: return CursorKey::none;
    default: return std::nullopt;
    }
}

std::optional<std::string_view> control_key_text(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::enter;
    case SDLK_ESCAPE: return key::escape;
    case SDLK_TAB: return key::tab;
    case SDLK_BACKSPACE: return key::backspace;
    default: return std::nullopt;
    }
}

// F1 to F10 give NUL and the scan codes 59 to 68; F12 gives NUL and 134.
std::optional<std::string> function_key_text(SDL_Keycode sym) {
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        return std::string{'\0', static_cast<char>(59 + (sym - SDLK_F1))};
    }
    if (sym == SDLK_F12) return std::string{'\0', static_cast<char>(134)};
    return std::nullopt;
}

// Ctrl with [ \ ] 6 and - gives the control codes 27 to 31, as on the PC keyboard.
std::optional<char> control_punctuation(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LEFTBRACKET: return '\x1b';
    case SDLK_BACKSLASH: return '\x1c';
    case SDLK_RIGHTBRACKET: return '\x1d';
    case SDLK_6: return '\x1e';
    case SDLK_MINUS: return '\x1f';
    default: return std::nullopt;
    }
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

KeyDownMeaning press(std::string text) { return {Kind::press, std::move(text)}; }

// A character key: its text comes from the text event, unless Ctrl or the left Alt (not AltGr)
// is held, which type no character.
KeyDownMeaning character_press(const SDL_Keysym& key) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool left_alt = (key.mod & KMOD_LALT) != 0 && (key.mod & (KMOD_RALT | KMOD_MODE)) == 0;
    if (ctrl || left_alt) return {Kind::press_ignoring_text, {}};
    return {Kind::press_awaiting_text, {}};
}

}  // namespace

KeyDownMeaning interpret_key_down(const SDL_Keysym& key) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;

    if (key.sym == SDLK_F11) return {Kind::toggle_fullscreen, {}};
    if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) return {Kind::toggle_fullscreen, {}};
    if (ctrl && (key.scancode == SDL_SCANCODE_PAUSE || key.scancode == SDL_SCANCODE_SCROLLLOCK)) {
        return {Kind::break_key, {}};
    }

    if (const auto keypad = keypad_cursor_key(key.scancode)) {
        // Shift turns the keypad to the other meaning, as it does on the PC.
        const bool digits = ((key.mod & KMOD_NUM) != 0) != ((key.mod & KMOD_SHIFT) != 0);
        if (digits) return character_press(key);
        return press(cursor_key_text(*keypad, ctrl));
    }
    if (const auto cursor = cursor_block_key(key.sym); cursor != CursorKey::none) {
        return press(cursor_key_text(cursor, ctrl));
    }
    if (const auto text = control_key_text(key.sym)) return press(std::string(*text));
    if (auto text = function_key_text(key.sym)) return press(std::move(*text));

    if (ctrl) {
        if (const auto letter = letter_of(key)) {
            return {Kind::press_ignoring_text, std::string(1, static_cast<char>(1 + *letter))};
        }
        if (const auto code = control_punctuation(key.sym)) {
            return {Kind::press_ignoring_text, std::string(1, *code)};
        }
    }
    if (is_character_key(key)) return character_press(key);
    return press({});
}

KeyDownMeaning::Kind KeyAssembler::key_down(const SDL_Keysym& key, Instant when) {
    // A key's text event comes straight after its key-down, so a new key-down ends the wait.
    close_awaiting();
    KeyDownMeaning meaning = interpret_key_down(key);
    switch (meaning.kind) {
    case Kind::press: ready_.push_back(KeyPress{std::move(meaning.text)}); break;
    case Kind::press_ignoring_text:
        ready_.push_back(KeyPress{std::move(meaning.text)});
        awaiting_ = Awaiting{std::nullopt, when};
        break;
    case Kind::press_awaiting_text: awaiting_ = Awaiting{KeyPress{}, when}; break;
    case Kind::break_key: ready_.push_back(KeyPress{{}, true}); break;
    case Kind::toggle_fullscreen: break;
    }
    return meaning.kind;
}

void KeyAssembler::text_input(std::string_view utf8, Instant when) {
    expire(when);
    std::string bytes = utf8_to_cp437(utf8);
    if (awaiting_) {
        const bool keeps_text = awaiting_->press.has_value();
        if (keeps_text) {
            // The key's press takes the first character; a key that types more than one (an input
            // method) gives one press per further character.
            KeyPress key_press = std::move(*awaiting_->press);
            if (!bytes.empty()) key_press.text = bytes.substr(0, 1);
            ready_.push_back(std::move(key_press));
            bytes.erase(0, 1);
        }
        awaiting_.reset();
        if (!keeps_text) return;
    }
    for (const char byte : bytes) ready_.push_back(KeyPress{std::string(1, byte)});
}

void KeyAssembler::close_awaiting() {
    if (awaiting_ && awaiting_->press) ready_.push_back(std::move(*awaiting_->press));
    awaiting_.reset();
}

void KeyAssembler::expire(Instant when) {
    if (awaiting_ && when - awaiting_->since >= text_wait) close_awaiting();
}

std::vector<KeyPress> KeyAssembler::take_ready(Instant when) {
    expire(when);
    std::vector<KeyPress> presses;
    presses.swap(ready_);
    return presses;
}

bool KeyAssembler::has_ready(Instant when) const {
    if (!ready_.empty()) return true;
    return awaiting_ && awaiting_->press && when - awaiting_->since >= text_wait;
}

std::optional<Instant> KeyAssembler::next_deadline() const {
    if (awaiting_ && awaiting_->press) return awaiting_->since + text_wait;
    return std::nullopt;
}

}  // namespace console::sdl
