// The pure parts of the window host: SDL's key events to key texts, and the square wave.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/hosts/sdl/sdl_audio.h"
#include "console/hosts/sdl/sdl_keys.h"
#include "console/keys/keys.h"

namespace console::sdl {
namespace {

using namespace std::string_literals;
using Kind = KeyDownMeaning::Kind;

// Value-initialising the struct zeroes the fields not set here. The modifiers, NumLock included,
// travel in mod, so a row describes the keyboard state completely and no real keyboard is needed.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = sym;
    key.mod = mod;
    return key;
}

// One row of the table: the key event going in and the meaning expected out. The name becomes the
// last part of the test's name, so it must be unique in the table and hold only letters, digits
// and underscores, as GoogleTest requires.
struct KeyCase {
    const char* name;
    SDL_Keysym key;
    KeyDownMeaning meaning;
};

// Holds no state of its own; GoogleTest makes a fresh instance for each row, so rows cannot affect
// one another.
class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

// Kind and text are compared separately and without stopping, so a wrong row shows both
// differences at once. The kind matters even where the text is empty: keypad 5 with NumLock off
// and the letter A both give "", but only the letter still waits for its characters.
TEST_P(KeyDownTest, GivesTheKeyText) {
    const KeyCase& c = GetParam();
    const KeyDownMeaning meaning = interpret_key_down(c.key);
    EXPECT_EQ(meaning.kind, c.meaning.kind);
    EXPECT_EQ(meaning.text, c.meaning.text);
}

// Builds the meaning of a key that carries its own text. The string_view brings its length along,
// so a text with a zero byte in front, such as F1's "\0;"s, arrives as two bytes; without the s
// suffix it would end at the zero and be empty.
KeyDownMeaning text(std::string_view key_text) { return {Kind::press, std::string(key_text)}; }
// The text is empty because the key press alone does not settle which character was typed.
const KeyDownMeaning awaits_text{Kind::press_awaiting_text, ""};
// Same kind as a key with a text, but with nothing to hand over.
const KeyDownMeaning no_text{Kind::press, ""};

// Scancode and key code are given separately because the rows check which of them decides.
// CtrlZOnQwertz has the position of Y but the code of z, and expects 0x1a, 26, for the 26th
// letter. The code 0x0430 is a Cyrillic letter with no control code, so there the position F
// counts and gives 6. On the keypad, NumLock and Shift cancel out: either alone makes 8 a digit,
// both or neither make it the up arrow. The closing lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    ::testing::Values(
        KeyCase{"Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), text(key::enter)},
        KeyCase{"KeypadEnter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), text(key::enter)},
        KeyCase{"Esc", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), text(key::escape)},
        KeyCase{"Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), text(key::tab)},
        KeyCase{"ShiftTab", keysym(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), text(key::tab)},
        KeyCase{"Backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), text(key::backspace)},
        KeyCase{"Up", keysym(SDL_SCANCODE_UP, SDLK_UP), text(key::up)},
        KeyCase{"Down", keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), text(key::down)},
        KeyCase{"Left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), text(key::left)},
        KeyCase{"Right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), text(key::right)},
        KeyCase{"Home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), text(key::home)},
        KeyCase{"End", keysym(SDL_SCANCODE_END, SDLK_END), text(key::end)},
        KeyCase{"PageUp", keysym(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), text(key::page_up)},
        KeyCase{"PageDown", keysym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), text(key::page_down)},
        KeyCase{"Insert", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), text(key::insert)},
        KeyCase{"Delete", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), text(key::del)},
        KeyCase{"ShiftRightStaysRight", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LSHIFT), text(key::right)},
        KeyCase{"CtrlLeft", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), text(key::ctrl_left)},
        KeyCase{"CtrlRight", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL), text(key::ctrl_right)},
        KeyCase{"CtrlEnd", keysym(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL), text(key::ctrl_end)},
        KeyCase{"CtrlHome", keysym(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL), text(key::ctrl_home)},
        // The keypad: cursor keys with NumLock off (whatever key code the layout reports for
        // them), digits with NumLock on, and Shift swaps the two.
        KeyCase{"Keypad8NumLockOff", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), text(key::up)},
        KeyCase{"Keypad8AsUpNumLockOff", keysym(SDL_SCANCODE_KP_8, SDLK_UP), text(key::up)},
        KeyCase{"Keypad2NumLockOff", keysym(SDL_SCANCODE_KP_2, SDLK_KP_2), text(key::down)},
        KeyCase{"Keypad4NumLockOff", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), text(key::left)},
        KeyCase{"Keypad6NumLockOff", keysym(SDL_SCANCODE_KP_6, SDLK_KP_6), text(key::right)},
        KeyCase{"Keypad7NumLockOff", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7), text(key::home)},
        KeyCase{"Keypad1NumLockOff", keysym(SDL_SCANCODE_KP_1, SDLK_KP_1), text(key::end)},
        KeyCase{"Keypad9NumLockOff", keysym(SDL_SCANCODE_KP_9, SDLK_KP_9), text(key::page_up)},
        KeyCase{"Keypad3NumLockOff", keysym(SDL_SCANCODE_KP_3, SDLK_KP_3), text(key::page_down)},
        KeyCase{"Keypad0NumLockOff", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0), text(key::insert)},
        KeyCase{"KeypadPeriodNumLockOff", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), text(key::del)},
        KeyCase{"Keypad5NumLockOff", keysym(SDL_SCANCODE_KP_5, SDLK_KP_5), no_text},
        KeyCase{"CtrlKeypad4NumLockOff", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL), text(key::ctrl_left)},
        KeyCase{"Keypad8NumLockOn", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), awaits_text},
        KeyCase{"ShiftKeypad8NumLockOn", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT), text(key::up)},
        KeyCase{"ShiftKeypad8NumLockOff", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT), awaits_text},
        KeyCase{"KeypadPlus", keysym(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), awaits_text},
        // Character keys take their text from the layout.
        KeyCase{"Letter", keysym(SDL_SCANCODE_A, SDLK_a), awaits_text},
        KeyCase{"ShiftLetter", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), awaits_text},
        KeyCase{"Digit", keysym(SDL_SCANCODE_1, SDLK_1), awaits_text},
        KeyCase{"Space", keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), awaits_text},
        KeyCase{"AltGrCharacter", keysym(SDL_SCANCODE_V, SDLK_v, KMOD_RALT), awaits_text},
        KeyCase{"NonLatinLayoutLetter", keysym(SDL_SCANCODE_F, 0x0430, KMOD_NONE), awaits_text},
        // Ctrl+letter gives the control codes 1 to 26, by the layout's letter.
        KeyCase{"CtrlA", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), {Kind::press_ignoring_text, "\x01"}},
        KeyCase{"CtrlC", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL), {Kind::press_ignoring_text, "\x03"}},
        KeyCase{"CtrlZ", keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), {Kind::press_ignoring_text, "\x1a"}},
        KeyCase{"CtrlZOnQwertz", keysym(SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL), {Kind::press_ignoring_text, "\x1a"}},
        KeyCase{"CtrlAltLetter", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LALT), {Kind::press_ignoring_text, "\x03"}},
        KeyCase{"CtrlNonLatinLetterByPosition", keysym(SDL_SCANCODE_F, 0x0430, KMOD_LCTRL),
                {Kind::press_ignoring_text, "\x06"}},
        // Ctrl with [ \ ] 6 - gives 27 to 31; line input moves with Ctrl+] and Ctrl+\.
        KeyCase{"CtrlLeftBracket", keysym(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL),
                {Kind::press_ignoring_text, "\x1b"}},
        KeyCase{"CtrlBackslash", keysym(SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_LCTRL),
                {Kind::press_ignoring_text, "\x1c"}},
        KeyCase{"CtrlRightBracket", keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, KMOD_RCTRL),
                {Kind::press_ignoring_text, "\x1d"}},
        KeyCase{"CtrlSix", keysym(SDL_SCANCODE_6, SDLK_6, KMOD_LCTRL), {Kind::press_ignoring_text, "\x1e"}},
        KeyCase{"CtrlMinus", keysym(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL), {Kind::press_ignoring_text, "\x1f"}},
        KeyCase{"CtrlDigitTypesNothing", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), {Kind::press_ignoring_text, ""}},
        KeyCase{"AltLetterTypesNothing", keysym(SDL_SCANCODE_S, SDLK_s, KMOD_LALT), {Kind::press_ignoring_text, ""}},
        // Keys without a key text still count as presses.
        KeyCase{"ShiftAlone", keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), no_text},
        KeyCase{"CtrlAlone", keysym(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), no_text},
        KeyCase{"AltAlone", keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), no_text},
        KeyCase{"CapsLock", keysym(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), no_text},
        KeyCase{"Pause", keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE), no_text},
        KeyCase{"F1", keysym(SDL_SCANCODE_F1, SDLK_F1), text("\0;"s)},
        KeyCase{"F10", keysym(SDL_SCANCODE_F10, SDLK_F10), text("\0D"s)},
        // The break key and the window commands.
        KeyCase{"CtrlBreak", keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), {Kind::break_key, ""}},
        KeyCase{"CtrlScrollLock", keysym(SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL), {Kind::break_key, ""}},
        KeyCase{"F11", keysym(SDL_SCANCODE_F11, SDLK_F11), {Kind::toggle_fullscreen, ""}},
        KeyCase{"AltEnter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), {Kind::toggle_fullscreen, ""}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The lengths of the runs of equal samples.
std::vector<int> run_lengths(const std::vector<std::int16_t>& samples) {
    // Each change of value opens a run at zero and each sample adds one to the last run, so 5 5 -5
    // gives {2, 1}. Empty input gives no runs.
    std::vector<int> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The test for i == 0 must come first: it keeps samples[i - 1] from reading before the
        // start, and it opens the first run, so back() below always has an element.
        if (i == 0 || samples[i] != samples[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

// At 8000 samples a second, 1000 Hz takes 8 samples per period, 4 high and 4 low. The 80 samples
// hold 10 periods, hence 20 runs of 4.
TEST(SquareWave, HalfPeriodsOfTheFrequency) {
    SquareWave wave(8000);
    std::vector<std::int16_t> samples(80);
    wave.render(1000, samples);  // 8 samples per period
    EXPECT_EQ(run_lengths(samples), std::vector<int>(20, 4));
    // Run lengths show only where the value changes, so the two levels are checked on their own.
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), SquareWave::amplitude);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -SquareWave::amplitude);
}

TEST(SquareWave, KeepsItsPhaseAcrossBuffersAndTones) {
    // Rendering in pieces gives the same samples as rendering at once, and a new frequency goes
    // on from the phase reached, without restarting the period.
    SquareWave whole(8000);
    // 30 samples, the sum of the piece lengths 7, 1, 13 and 9 below.
    std::vector<std::int16_t> at_once(30);
    whole.render(1000, at_once);

    SquareWave pieces(8000);
    std::vector<std::int16_t> joined;
    // The cuts fall after samples 7, 8 and 21: inside a low half, exactly at the end of a period,
    // and inside a low half again.
    for (const std::size_t length : {7u, 1u, 13u, 9u}) {
        std::vector<std::int16_t> piece(length);
        pieces.render(1000, piece);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, at_once);

    // 6 of 8 samples leave the wave at three quarters of its period. At 500 Hz a period is 16
    // samples, so the last quarter takes 4; the other 4 samples begin the next high half.
    // Restarting the period would give a single run of 8 instead.
    SquareWave changing(8000);
    std::vector<std::int16_t> first(6);
    std::vector<std::int16_t> second(8);
    changing.render(1000, first);   // 4 high, 2 low: half way through the low half
    changing.render(500, second);   // the low half's last quarter period (4 samples), then high
    EXPECT_EQ(run_lengths(first), (std::vector<int>{4, 2}));
    // The run lengths alone would also fit a wave that began high, so the sign is checked too.
    EXPECT_EQ(second.front(), -SquareWave::amplitude);
    EXPECT_EQ(run_lengths(second), (std::vector<int>{4, 4}));
}

// Besides zero and negative values, a tone at half the sample rate or above is silent: 4000 Hz at
// 8000 samples a second is exactly that limit.
TEST(SquareWave, SilenceForNoToneAndForWhatTheRateCannotCarry) {
    for (const int frequency : {0, -5, 4000, 32767}) {
        SquareWave wave(8000);
        // Filled with 1 beforehand, so the check fails if render leaves the buffer untouched;
        // silence has to be written as zeros.
        std::vector<std::int16_t> samples(64, 1);
        wave.render(frequency, samples);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }))
            << frequency;
    }
}

}  // namespace
}  // namespace console::sdl
