#include "console/keys/key_assembly.h"

#include "console/keys/typed_text.h"
#include "console/keys/keys.h"

namespace console {
namespace {

using namespace std::string_view_literals;
using Kind = KeyDownMeaning::Kind;
using Key = KeyDown::Key;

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

CursorKey cursor_block_key(Key key) {
    switch (key) {
    case Key::up: return CursorKey::up;
    case Key::down: return CursorKey::down;
    case Key::left: return CursorKey::left;
    case Key::right: return CursorKey::right;
    case Key::home: return CursorKey::home;
    case Key::end: return CursorKey::end;
    case Key::page_up: return CursorKey::page_up;
    case Key::page_down: return CursorKey::page_down;
    case Key::insert: return CursorKey::insert;
    case Key::del: return CursorKey::del;
    default: return CursorKey::none;
    }
}

// The cursor key that a keypad key is with NumLock off; keypad 5 has no key text then.
std::optional<CursorKey> keypad_cursor_key(Key key) {
    switch (key) {
    case Key::keypad_8: return CursorKey::up;
    case Key::keypad_2: return CursorKey::down;
    case Key::keypad_4: return CursorKey::left;
    case Key::keypad_6: return CursorKey::right;
    case Key::keypad_7: return CursorKey::home;
    case Key::keypad_1: return CursorKey::end;
    case Key::keypad_9: return CursorKey::page_up;
    case Key::keypad_3: return CursorKey::page_down;
    case Key::keypad_0: return CursorKey::insert;
    case Key::keypad_period: return CursorKey::del;
    case Key::keypad_5: return CursorKey::none;
    default: return std::nullopt;
    }
}

std::optional<std::string_view> control_key_text(Key key) {
    switch (key) {
    case Key::enter: return key::enter;
    case Key::escape: return key::escape;
    case Key::tab: return key::tab;
    case Key::backspace: return key::backspace;
    default: return std::nullopt;
    }
}

// F1 to F10 give NUL and the scan codes 59 to 68; F12 gives NUL and 134.
std::optional<std::string> function_key_text(Key key) {
    if (key >= Key::f1 && key <= Key::f10) {
        return std::string{'\0', static_cast<char>(59 + (static_cast<int>(key) - static_cast<int>(Key::f1)))};
    }
    if (key == Key::f12) return std::string{'\0', static_cast<char>(134)};
    return std::nullopt;
}

// Ctrl with [ \ ] 6 and - gives the control codes 27 to 31, as on the PC keyboard.
std::optional<char> control_punctuation_code(char punctuation) {
    switch (punctuation) {
    case '[': return '\x1b';
    case '\\': return '\x1c';
    case ']': return '\x1d';
    case '6': return '\x1e';
    case '-': return '\x1f';
    default: return std::nullopt;
    }
}

KeyDownMeaning press(std::string text) { return {Kind::press, std::move(text)}; }

// A character key: its text comes from the layout, unless Ctrl or the left Alt (not AltGr) is
// held, which type no character.
KeyDownMeaning character_press(const KeyDown& key) {
    if (key.ctrl || key.left_alt) return {Kind::press_ignoring_text, {}};
    return {Kind::press_awaiting_text, {}};
}

}  // namespace

KeyDownMeaning interpret_key_down(const KeyDown& key) {
    if (key.key == Key::f11) return {Kind::toggle_fullscreen, {}};
    if (key.alt && key.key == Key::enter) return {Kind::toggle_fullscreen, {}};
    if (key.ctrl && (key.key == Key::pause || key.key == Key::scroll_lock)) return {Kind::break_key, {}};

    if (const auto keypad = keypad_cursor_key(key.key)) {
        // Shift turns the keypad to the other meaning, as it does on the PC.
        const bool digits = key.num_lock != key.shift;
        if (digits) return character_press(key);
        return press(cursor_key_text(*keypad, key.ctrl));
    }
    if (const auto cursor = cursor_block_key(key.key); cursor != CursorKey::none) {
        return press(cursor_key_text(cursor, key.ctrl));
    }
    if (const auto text = control_key_text(key.key)) return press(std::string(*text));
    if (auto text = function_key_text(key.key)) return press(std::move(*text));

    if (key.ctrl) {
        // Ctrl+Shift+Z gives the text of Ctrl+Y, so that programs see redo the same either way.
        constexpr int letter_y = 'y' - 'a';
        constexpr int letter_z = 'z' - 'a';
        if (key.letter == letter_z && key.shift) return {Kind::press_ignoring_text, std::string(1, static_cast<char>(1 + letter_y))};
        if (key.letter) return {Kind::press_ignoring_text, std::string(1, static_cast<char>(1 + *key.letter))};
        if (const auto code = control_punctuation_code(key.control_punctuation)) {
            return {Kind::press_ignoring_text, std::string(1, *code)};
        }
    }
    if (key.key == Key::character) return character_press(key);
    return press({});
}

KeyDownMeaning::Kind KeyAssembler::key_down(const KeyDown& key, Instant when) {
    // A key's text comes straight after its key-down, so a new key-down ends the wait.
    close_awaiting();
    KeyDownMeaning meaning = interpret_key_down(key);
    switch (meaning.kind) {
    case Kind::press: add_ready(KeyPress{std::move(meaning.text), false, key.repeat}); break;
    case Kind::press_ignoring_text:
        add_ready(KeyPress{std::move(meaning.text), false, key.repeat});
        awaiting_ = Awaiting{std::nullopt, when};
        break;
    case Kind::press_awaiting_text: awaiting_ = Awaiting{KeyPress{{}, false, key.repeat}, when}; break;
    case Kind::break_key: add_ready(KeyPress{{}, true}); break;
    case Kind::toggle_fullscreen: break;
    }
    return meaning.kind;
}
void KeyAssembler::text_input(std::string_view utf8, Instant when) {
    make_due(when);
    std::string bytes = utf8_to_cp437(utf8);
    if (awaiting_) {
        const bool keeps_text = awaiting_->press.has_value();
        if (keeps_text) {
            // The key's press takes the first character; a key that types more than one (an input
            // method) gives one press per further character.
            KeyPress key_press = std::move(*awaiting_->press);
            if (!bytes.empty()) key_press.text = bytes.substr(0, 1);
            add_ready(std::move(key_press));
            bytes.erase(0, 1);
        }
        awaiting_.reset();
        if (!keeps_text) return;
    }
    for (const char byte : bytes) add_ready(KeyPress{std::string(1, byte)});
}

void KeyAssembler::close_awaiting() {
    if (awaiting_ && awaiting_->press) add_ready(std::move(*awaiting_->press));
    awaiting_.reset();
}

void KeyAssembler::make_due(Instant when) {
    if (awaiting_ && when - awaiting_->since >= text_wait) close_awaiting();
}

std::optional<Instant> KeyAssembler::next_deadline() const {
    if (awaiting_ && awaiting_->press) return awaiting_->since + text_wait;
    return std::nullopt;
}

}  // namespace console
