// The browser's keydown events through the shared key assembly: the key texts that reach the
// program.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys/web_keys.h"
#include "console/keys/keys.h"

namespace console::web {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Kind = KeyDownMeaning::Kind;

// The order ctrl, shift, alt matters, since the constants and table rows below fill the fields by
// position.
struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

struct BrowserKeyCase {
    // It becomes part of the googletest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* key;
    // The physical key, while `key` is what the layout makes of it. The two differ for
    // CtrlZOnQwertz, where `key` is "z" and the code is "KeyY".
    const char* code;
    Modifiers modifiers;
    // An empty list means that no press arrives at all, as for F11. A list with one empty text
    // means a press that carries no text, as for CapsLock.
    std::vector<KeyPress> presses;  // what the program gets for the key
    friend void PrintTo(const BrowserKeyCase& value, std::ostream* out) { *out << value.name; }
};

KeyPress text(std::string_view key_text) { return KeyPress{std::string(key_text)}; }

// Feeds one keydown event to an assembler as the web host does: the key-down, then its character.
std::vector<KeyPress> presses_for(const BrowserKeyCase& c, Kind* kind = nullptr) {
    // The last argument is the system key, which no case of the table holds down.
    const BrowserKey key{c.key, c.code, c.modifiers.ctrl, c.modifiers.shift, c.modifiers.alt, false};
    KeyAssembler keys;
    // The key-down has to come before its character, as the assembler joins the two into one
    // press. Enter shows that a key can also give its text without typing a character.
    const Kind seen = keys.key_down(describe_key(key), 0ms);
    // Only the fullscreen test asks for the kind; the table test leaves the pointer null.
    if (kind != nullptr) *kind = seen;
    // A key that types nothing gives no value here, and then the assembler sees the key-down
    // alone.
    if (const auto typed = typed_text(key)) keys.text_input(*typed, 0ms);
    // The key-down was at 0 ms and the presses are taken text_wait later, so a key whose character
    // never comes is also delivered. The dead key, for example, comes out as one press with an
    // empty text.
    return keys.take_ready(KeyAssembler::text_wait);
}

class BrowserKeyTest : public ::testing::TestWithParam<BrowserKeyCase> {};

TEST_P(BrowserKeyTest, GivesTheKeyText) {
    const BrowserKeyCase& c = GetParam();
    const std::vector<KeyPress> presses = presses_for(c);
    // ASSERT stops the test on a different count, since the loop below would otherwise index past
    // the end of the expected presses.
    ASSERT_EQ(presses.size(), c.presses.size());
    for (std::size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(presses[i].text, c.presses[i].text);
        // The break key has the same empty text as a key that types nothing, so only this flag
        // tells CtrlBreak from Pause.
        EXPECT_EQ(presses[i].is_break, c.presses[i].is_break);
    }
}

constexpr Modifiers ctrl{true, false, false};
constexpr Modifiers shift{false, true, false};
constexpr Modifiers alt{false, false, true};
// AltGr on Windows looks just like this pair, so the rows that use it must be told apart by the
// character: "@" is typed, while "c" becomes a control code.
constexpr Modifiers ctrl_alt{true, false, true};

// The control codes follow the place in the alphabet: C is the 3rd letter and gives \x03, Q the
// 17th and gives \x11, Z the 26th and gives \x1a. The layout's letter goes first, so "z" on KeyY
// gives \x1a; the Cyrillic letter on KeyA has no such place, so the position decides and gives
// \x01. The function key texts begin with a zero byte and need the s suffix: as plain literals
// they would end at that byte and compare as empty.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyTest,
    ::testing::Values(
        BrowserKeyCase{"Enter", "Enter", "Enter", {}, {text(key::enter)}},
        BrowserKeyCase{"KeypadEnter", "Enter", "NumpadEnter", {}, {text(key::enter)}},
        BrowserKeyCase{"Esc", "Escape", "Escape", {}, {text(key::escape)}},
        BrowserKeyCase{"Tab", "Tab", "Tab", {}, {text(key::tab)}},
        BrowserKeyCase{"Backspace", "Backspace", "Backspace", {}, {text(key::backspace)}},
        BrowserKeyCase{"Up", "ArrowUp", "ArrowUp", {}, {text(key::up)}},
        BrowserKeyCase{"Down", "ArrowDown", "ArrowDown", {}, {text(key::down)}},
        BrowserKeyCase{"Left", "ArrowLeft", "ArrowLeft", {}, {text(key::left)}},
        BrowserKeyCase{"Right", "ArrowRight", "ArrowRight", {}, {text(key::right)}},
        BrowserKeyCase{"ShiftRightStaysRight", "ArrowRight", "ArrowRight", shift, {text(key::right)}},
        BrowserKeyCase{"Home", "Home", "Home", {}, {text(key::home)}},
        BrowserKeyCase{"End", "End", "End", {}, {text(key::end)}},
        BrowserKeyCase{"PageUp", "PageUp", "PageUp", {}, {text(key::page_up)}},
        BrowserKeyCase{"PageDown", "PageDown", "PageDown", {}, {text(key::page_down)}},
        BrowserKeyCase{"Insert", "Insert", "Insert", {}, {text(key::insert)}},
        BrowserKeyCase{"Delete", "Delete", "Delete", {}, {text(key::del)}},
        BrowserKeyCase{"CtrlLeft", "ArrowLeft", "ArrowLeft", ctrl, {text(key::ctrl_left)}},
        BrowserKeyCase{"CtrlEnd", "End", "End", ctrl, {text(key::ctrl_end)}},
        // The keypad as the browser reports it: NumLock and Shift already applied to `key`.
        BrowserKeyCase{"Keypad8NumLockOff", "ArrowUp", "Numpad8", {}, {text(key::up)}},
        BrowserKeyCase{"Keypad1NumLockOff", "End", "Numpad1", {}, {text(key::end)}},
        BrowserKeyCase{"KeypadPeriodNumLockOff", "Delete", "NumpadDecimal", {}, {text(key::del)}},
        BrowserKeyCase{"Keypad5NumLockOff", "Clear", "Numpad5", {}, {text("")}},
        BrowserKeyCase{"CtrlKeypad4NumLockOff", "ArrowLeft", "Numpad4", ctrl, {text(key::ctrl_left)}},
        BrowserKeyCase{"Keypad8NumLockOn", "8", "Numpad8", {}, {text("8")}},
        BrowserKeyCase{"ShiftKeypad8NumLockOn", "ArrowUp", "Numpad8", shift, {text(key::up)}},
        BrowserKeyCase{"KeypadCommaOnACzechLayout", ",", "NumpadDecimal", {}, {text(",")}},
        BrowserKeyCase{"KeypadPlus", "+", "NumpadAdd", {}, {text("+")}},
        // Character keys type what the layout gives, in code page 437.
        BrowserKeyCase{"Letter", "a", "KeyA", {}, {text("a")}},
        BrowserKeyCase{"ShiftLetter", "A", "KeyA", shift, {text("A")}},
        BrowserKeyCase{"Space", " ", "Space", {}, {text(" ")}},
        BrowserKeyCase{"AccentedLetter", "\u00e9", "Digit0", {}, {text("\x82")}},
        BrowserKeyCase{"LetterWithoutAByte", "\u011b", "Digit2", {}, {text("")}},
        BrowserKeyCase{"DeadKey", "Dead", "Equal", {}, {text("")}},
        // Windows reports AltGr as Ctrl and Alt together: a character that is no Latin letter is
        // typed; a Latin letter with both is Ctrl+Alt+letter, its control code as on the desktop.
        BrowserKeyCase{"AltGrOnWindows", "@", "KeyV", ctrl_alt, {text("@")}},
        BrowserKeyCase{"AltGrAccentedLetter", "\u00e9", "Digit2", ctrl_alt, {text("\x82")}},
        BrowserKeyCase{"AltGrBracketIsNoControlCode", "]", "KeyG", ctrl_alt, {text("]")}},
        BrowserKeyCase{"CtrlAltLetter", "c", "KeyC", ctrl_alt, {text("\x03")}},
        BrowserKeyCase{"CtrlAltShiftLetter", "Q", "KeyQ", {true, true, true}, {text("\x11")}},
        // Ctrl+letter gives the control codes 1 to 26 by the layout's letter, else by position.
        BrowserKeyCase{"CtrlA", "a", "KeyA", ctrl, {text("\x01")}},
        BrowserKeyCase{"CtrlC", "c", "KeyC", ctrl, {text("\x03")}},
        BrowserKeyCase{"CtrlZOnQwertz", "z", "KeyY", ctrl, {text("\x1a")}},
        BrowserKeyCase{"CtrlNonLatinLetterByPosition", "\u0444", "KeyA", ctrl, {text("\x01")}},
        BrowserKeyCase{"CtrlRightBracket", "]", "BracketRight", ctrl, {text("\x1d")}},
        BrowserKeyCase{"CtrlBackslash", "\\", "Backslash", ctrl, {text("\x1c")}},
        BrowserKeyCase{"CtrlDigitTypesNothing", "1", "Digit1", ctrl, {text("")}},
        BrowserKeyCase{"AltLetterTypesNothing", "s", "KeyS", alt, {text("")}},
        // Keys without a key text still count as presses.
        BrowserKeyCase{"ShiftAlone", "Shift", "ShiftLeft", shift, {text("")}},
        BrowserKeyCase{"CapsLock", "CapsLock", "CapsLock", {}, {text("")}},
        BrowserKeyCase{"Pause", "Pause", "Pause", {}, {text("")}},
        BrowserKeyCase{"F1", "F1", "F1", {}, {text("\0;"s)}},
        BrowserKeyCase{"F10", "F10", "F10", {}, {text("\0D"s)}},
        BrowserKeyCase{"F12", "F12", "F12", {}, {text("\0\x86"s)}},
        // The break key: Ctrl+Pause arrives as "Cancel".
        BrowserKeyCase{"CtrlBreak", "Cancel", "Pause", ctrl, {KeyPress{"", true}}},
        BrowserKeyCase{"CtrlScrollLock", "ScrollLock", "ScrollLock", ctrl, {KeyPress{"", true}}},
        // The window commands are no presses.
        BrowserKeyCase{"F11", "F11", "F11", {}, {}},
        BrowserKeyCase{"AltEnter", "Enter", "Enter", alt, {}}),
    [](const ::testing::TestParamInfo<BrowserKeyCase>& info) { return std::string(info.param.name); });

// The table above shows that these keys deliver no press; this test shows what they mean instead.
// The kind comes from key_down, so the presses that presses_for returns are dropped.
TEST(BrowserKeys, FullscreenKeysAreWindowCommands) {
    Kind kind{};
    presses_for({"F11", "F11", "F11", {}, {}}, &kind);
    EXPECT_EQ(kind, Kind::toggle_fullscreen);
    // Alt with the keypad's Enter must do the same as with the main one, which the table covers.
    presses_for({"AltEnter", "Enter", "NumpadEnter", alt, {}}, &kind);
    EXPECT_EQ(kind, Kind::toggle_fullscreen);
}

// The decision is separate from the key text: F12 is left to the browser here, yet it has a text
// in the table above. The letter R appears twice to show that it is Ctrl that makes the
// difference.
TEST(BrowserKeys, ReloadAndDeveloperToolsStayWithTheBrowser) {
    const struct {
        // Filled by position as key, code, ctrl, shift, alt and system key; flags that a row
        // leaves out are false. The third row is therefore Ctrl+Shift+I.
        BrowserKey key;
        bool left;
    } cases[] = {
        {{"F5", "F5"}, true},
        {{"r", "KeyR", true}, true},
        {{"I", "KeyI", true, true}, true},
        {{"F12", "F12"}, true},
        {{"a", "KeyA", false, false, false, true}, true},  // with the system key held
        {{"Tab", "Tab"}, false},
        {{"r", "KeyR"}, false},
        {{"ArrowUp", "ArrowUp"}, false},
        {{"Backspace", "Backspace"}, false},
    };
    // EXPECT lets the remaining keys be checked after a mismatch, and the key's name tells which
    // row it was.
    for (const auto& c : cases) EXPECT_EQ(leave_to_browser(c.key), c.left) << c.key.key;
}

}  // namespace
}  // namespace console::web
