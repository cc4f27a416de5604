// The key assembly that every host shares: key-downs and typed text paired into key presses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys/key_assembly.h"
#include "console/keys/typed_text.h"
#include "console/keys/keys.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using Key = KeyDown::Key;
using Kind = KeyDownMeaning::Kind;

std::vector<std::string> texts(const std::vector<KeyPress>& presses) {
    std::vector<std::string> result;
    for (const KeyPress& press : presses) result.push_back(press.text);
    return result;
}

KeyDown letter(int index, bool ctrl = false) {
    KeyDown down;
    down.key = Key::character;
    down.letter = index;
    down.ctrl = ctrl;
    return down;
}

KeyDown named(Key key, bool ctrl = false) {
    KeyDown down;
    down.key = key;
    down.ctrl = ctrl;
    return down;
}

const KeyDown key_a = letter(0);
const KeyDown key_b = letter(1);
const KeyDown key_e = letter(4);
const KeyDown shift = named(Key::other);
const KeyDown right = named(Key::right);

TEST(KeyAssembler, ACharacterKeyIsOnePressWithItsText) {
    KeyAssembler keys;
    keys.key_down(shift, 0ms);
    keys.key_down(key_b, 1ms);
    keys.text_input("B", 1ms);
    keys.key_down(key_a, 2ms);
    keys.text_input("a", 2ms);
    keys.key_down(right, 3ms);
    EXPECT_EQ(texts(keys.take_ready(3ms)), (std::vector<std::string>{"", "B", "a", std::string(key::right)}));
    EXPECT_TRUE(keys.take_ready(100ms).empty());
}

TEST(KeyAssembler, AWaitingCharacterKeyHoldsBackTheKeysBehindIt) {
    KeyAssembler keys;
    keys.key_down(key_a, 0ms);
    EXPECT_FALSE(keys.has_ready(0ms));
    EXPECT_TRUE(keys.take_ready(0ms).empty());
    ASSERT_TRUE(keys.next_deadline().has_value());
    EXPECT_EQ(*keys.next_deadline(), KeyAssembler::text_wait);
    keys.text_input("a", 1ms);
    EXPECT_TRUE(keys.has_ready(1ms));
    EXPECT_EQ(texts(keys.take_ready(1ms)), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(keys.next_deadline().has_value());
}

TEST(KeyAssembler, ACharacterKeyWithoutTextIsStillAPress) {
    // A dead key sends no text: its press comes with an empty text once the wait is over, or as
    // soon as the next key goes down.
    KeyAssembler keys;
    keys.key_down(key_e, 0ms);
    EXPECT_FALSE(keys.has_ready(KeyAssembler::text_wait - 1ms));
    EXPECT_TRUE(keys.has_ready(KeyAssembler::text_wait));
    EXPECT_EQ(texts(keys.take_ready(KeyAssembler::text_wait)), (std::vector<std::string>{""}));

    keys.key_down(key_e, 100ms);
    keys.key_down(key_a, 101ms);
    keys.text_input("a", 101ms);
    EXPECT_EQ(texts(keys.take_ready(101ms)), (std::vector<std::string>{"", "a"}));
}

TEST(KeyAssembler, TypedTextIsCodePage437) {
    KeyAssembler keys;
    keys.key_down(key_e, 0ms);
    keys.text_input("\u00e9", 0ms);  // é
    keys.key_down(key_e, 1ms);
    keys.text_input("\u011b", 1ms);  // ě has no byte: the press stays, without a text
    EXPECT_EQ(texts(keys.take_ready(1ms)), (std::vector<std::string>{"\x82", ""}));
}

TEST(KeyAssembler, TextWithoutAKeyGivesOnePressPerCharacter) {
    // An input method hands over text that no key-down came with.
    KeyAssembler keys;
    keys.text_input("ab\u00fc", 0ms);
    EXPECT_EQ(texts(keys.take_ready(0ms)), (std::vector<std::string>{"a", "b", "\x81"}));
    keys.key_down(key_a, 1ms);
    keys.text_input("xy", 1ms);
    EXPECT_EQ(texts(keys.take_ready(1ms)), (std::vector<std::string>{"x", "y"}));
}

TEST(KeyAssembler, ControlAndAltCombinationsDropTheirText) {
    KeyAssembler keys;
    KeyDown ctrl_1 = named(Key::character, true);
    KeyDown alt_s = letter(18);
    alt_s.alt = alt_s.left_alt = true;
    keys.key_down(letter(0, true), 0ms);
    keys.key_down(ctrl_1, 1ms);
    keys.text_input("1", 1ms);
    keys.key_down(alt_s, 2ms);
    keys.text_input("s", 2ms);
    keys.key_down(key_a, 3ms);
    keys.text_input("a", 3ms);
    EXPECT_EQ(texts(keys.take_ready(3ms)), (std::vector<std::string>{"\x01", "", "", "a"}));
}

TEST(KeyAssembler, UndoAndRedoKeysGiveTheirControlCodes) {
    // Ctrl+Z is SUB (26), Ctrl+Y EM (25); Ctrl+Shift+Z is redo too and gives Ctrl+Y's code.
    const int letter_y = 24;
    const int letter_z = 25;
    KeyDown ctrl_shift_z = letter(letter_z, true);
    ctrl_shift_z.shift = true;
    KeyDown shift_z = letter(letter_z);
    shift_z.shift = true;
    KeyAssembler keys;
    keys.key_down(letter(letter_z, true), 0ms);
    keys.key_down(letter(letter_y, true), 1ms);
    keys.key_down(ctrl_shift_z, 2ms);
    keys.key_down(shift_z, 3ms);
    keys.text_input("Z", 3ms);
    EXPECT_EQ(texts(keys.take_ready(3ms)), (std::vector<std::string>{"\x1a", "\x19", "\x19", "Z"}));
}

TEST(KeyAssembler, BreakKeyAndWindowCommands) {
    KeyAssembler keys;
    EXPECT_EQ(keys.key_down(named(Key::f11), 0ms), Kind::toggle_fullscreen);
    EXPECT_EQ(keys.key_down(named(Key::pause, true), 1ms), Kind::break_key);
    const std::vector<KeyPress> presses = keys.take_ready(1ms);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_TRUE(presses[0].is_break);
}

TEST(Utf8ToCp437, MapsWhatCodePage437Holds) {
    const struct {
        const char* utf8;
        std::string cp437;
    } cases[] = {
        {"az AZ 09 ~!", "az AZ 09 ~!"},
        {"\u00c7\u00fc", "\x80\x81"},       // Ç ü: the first bytes of the upper half
        {"\u00e1\u00ed\u00f3\u00fa", "\xa0\xa1\xa2\xa3"},  // á í ó ú
        {"\u2591\u2588\u03b1\u00df\u00a0", "\xb0\xdb\xe0\xe1\xff"},
        {"\u011b\u0161\u010d\u0159\u017e", ""},  // ě š č ř ž have no byte
        {"\u20ac", ""},                            // €
        {"\U0001F600x", "x"},                      // a character beyond the basic plane
        {"\x7f\x1b", ""},                          // control characters
        {"\xc3", ""},                              // a sequence cut short
        {"\xff" "a" "\x80" "b", "ab"},             // stray bytes
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace console
