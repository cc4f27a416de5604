#include "console/keys/web_keys.h"

#include <array>
#include <utility>

namespace console::web {
namespace {

using Key = KeyDown::Key;
using namespace std::string_view_literals;

constexpr std::array<std::pair<std::string_view, Key>, 28> named_keys{{
    {"ArrowUp"sv, Key::up},       {"ArrowDown"sv, Key::down},     {"ArrowLeft"sv, Key::left},
    {"ArrowRight"sv, Key::right}, {"Home"sv, Key::home},          {"End"sv, Key::end},
    {"PageUp"sv, Key::page_up},   {"PageDown"sv, Key::page_down}, {"Insert"sv, Key::insert},
    {"Delete"sv, Key::del},       {"Enter"sv, Key::enter},        {"Escape"sv, Key::escape},
    {"Tab"sv, Key::tab},          {"Backspace"sv, Key::backspace}, {"F1"sv, Key::f1},
    {"F2"sv, Key::f2},            {"F3"sv, Key::f3},              {"F4"sv, Key::f4},
    {"F5"sv, Key::f5},            {"F6"sv, Key::f6},              {"F7"sv, Key::f7},
    {"F8"sv, Key::f8},            {"F9"sv, Key::f9},              {"F10"sv, Key::f10},
    {"F11"sv, Key::f11},          {"F12"sv, Key::f12},            {"Pause"sv, Key::pause},
    {"ScrollLock"sv, Key::scroll_lock},
}};

// The keypad keys that are digits with NumLock on and cursor keys with it off, by position.
constexpr std::array<std::pair<std::string_view, Key>, 11> keypad_keys{{
    {"Numpad0"sv, Key::keypad_0}, {"Numpad1"sv, Key::keypad_1}, {"Numpad2"sv, Key::keypad_2},
    {"Numpad3"sv, Key::keypad_3}, {"Numpad4"sv, Key::keypad_4}, {"Numpad5"sv, Key::keypad_5},
    {"Numpad6"sv, Key::keypad_6}, {"Numpad7"sv, Key::keypad_7}, {"Numpad8"sv, Key::keypad_8},
    {"Numpad9"sv, Key::keypad_9}, {"NumpadDecimal"sv, Key::keypad_period},
}};

template <std::size_t size>
Key find_key(const std::array<std::pair<std::string_view, Key>, size>& table, std::string_view name) {
    for (const auto& [text, key] : table) {
        if (text == name) return key;
    }
    return Key::other;
}

// Whether `text` is exactly one character in UTF-8.
bool is_one_character(std::string_view text) {
    if (text.empty()) return false;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    return text.size() == length;
}

std::optional<int> latin_letter(std::string_view key) {
    if (key.size() != 1) return std::nullopt;
    if (key[0] >= 'a' && key[0] <= 'z') return key[0] - 'a';
    if (key[0] >= 'A' && key[0] <= 'Z') return key[0] - 'A';
    return std::nullopt;
}

std::optional<int> letter_of(const BrowserKey& key) {
    if (const auto letter = latin_letter(key.key)) return letter;
    // A layout without Latin letters: the letter at the key's position.
    if (key.code.size() == 4 && key.code.starts_with("Key") && key.code[3] >= 'A' && key.code[3] <= 'Z') {
        return key.code[3] - 'A';
    }
    return std::nullopt;
}

char control_punctuation(std::string_view key) {
    if (key.size() != 1) return 0;
    return "[\\]6-"sv.find(key[0]) != std::string_view::npos ? key[0] : 0;
}

}  // namespace

KeyDown describe_key(const BrowserKey& key) {
    KeyDown down;
    const bool character = is_one_character(key.key);
    // Windows reports AltGr as Ctrl and Alt together; with a character other than a Latin letter
    // typed, it is AltGr.
    const bool alt_gr = key.ctrl && key.alt && character && !latin_letter(key.key);
    down.ctrl = key.ctrl && !alt_gr;
    down.shift = key.shift;
    down.alt = key.alt;
    down.left_alt = key.alt && !alt_gr;

    if (const Key keypad = find_key(keypad_keys, key.code); keypad != Key::other) {
        // The browser has applied NumLock and Shift already: a digit means the digit.
        down.key = keypad;
        down.num_lock = character;
        down.shift = false;
        return down;
    }
    // Ctrl+Pause arrives as "Cancel" and Ctrl+ScrollLock may too: the position says which it is.
    if (key.code == "Pause"sv) {
        down.key = Key::pause;
    } else if (key.code == "ScrollLock"sv) {
        down.key = Key::scroll_lock;
    } else if (character) {
        down.key = Key::character;
    } else {
        down.key = find_key(named_keys, key.key);
    }
    down.letter = letter_of(key);
    down.control_punctuation = control_punctuation(key.key);
    return down;
}

std::optional<std::string_view> typed_text(const BrowserKey& key) {
    if (is_one_character(key.key)) return key.key;
    return std::nullopt;
}

bool leave_to_browser(const BrowserKey& key) {
    if (key.meta) return true;
    if (key.key == "F5"sv || key.key == "F12"sv) return true;
    if (key.ctrl && (key.key == "r"sv || key.key == "R"sv)) return true;
    if (key.ctrl && key.shift && (key.code == "KeyI"sv || key.code == "KeyJ"sv)) return true;
    return false;
}

}  // namespace console::web
