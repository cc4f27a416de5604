// The repeats of held keys: the console's key buffer drops them on request and keeps the fresh
// presses; the window hosts give a key still held its repeat back when a key pressed after it is
// let go.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/keys/held_key_repeat.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string up = "\0H"s;
const std::string right = "\0M"s;
const std::string left = "\0K"s;

TEST(DropKeyRepeats, TakesOutTheRepeatsAndKeepsTheFreshPressesInOrder) {
    HeadlessHost host;
    Console console(host, "kvaplin");
    host.press_at(1ms, right);
    host.repeat_at(2ms, right);
    host.press_at(3ms, up);
    host.repeat_at(4ms, right);
    host.press_at(5ms, "x");
    console.pause(10ms);
    console.drop_key_repeats();
    std::vector<std::string> keys;
    for (std::string key = console.poll_key(); !key.empty(); key = console.poll_key()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{right, up, "x"}));
}

// Left and Right before Up, as the game asks.
const std::array<std::string_view, 2> steps{left, right};
const std::array<std::string_view, 1> jump{up};
const std::array<std::span<const std::string_view>, 2> held_groups{std::span(steps), std::span(jump)};

std::string poll_after(HeadlessHost& host, Console& console, Instant when) {
    console.pause(std::chrono::duration_cast<std::chrono::milliseconds>(when - host.now()));
    return console.poll_key_or_held(held_groups);
}

TEST(PollKeyOrHeld, AFreshPressFirstThenTheNewestHeldKeyOfTheFirstGroupWithOne) {
    HeadlessHost host;
    Console console(host, "kvaplin");
    host.hold_at(10ms, right);
    host.repeat_at(15ms, right);
    host.hold_at(20ms, up);
    host.repeat_at(25ms, up);
    host.press_at(30ms, "x");
    host.release_at(40ms, up);
    host.hold_at(60ms, up);
    host.hold_at(70ms, left);
    host.release_at(80ms, left);
    host.release_at(90ms, right);
    const std::vector<std::pair<Instant, std::string>> polls{
        {Instant(32ms), right},  // the presses of Right, Up and x, in order; the repeats are dropped
        {Instant(33ms), up},
        {Instant(34ms), "x"},
        {Instant(35ms), right},  // then Right, held (Up is newer, but the sideways keys come first)
        {Instant(50ms), right},
        {Instant(65ms), up},     // Up's second press
        {Instant(66ms), right},
        {Instant(75ms), left},   // Left's press, then Left held, the newer sideways key
        {Instant(76ms), left},
        {Instant(85ms), right},
        {Instant(95ms), up},     // Up alone is held
    };
    for (const auto& [when, key] : polls) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(when).count());
        EXPECT_EQ(poll_after(host, console, when), key);
    }
}

TEST(PollKeyOrHeld, WhereTheHostTellsNoHeldKeysTheRepeatsArePresses) {
    HeadlessHost host;
    Console console(host, "kvaplin");
    host.press_at(10ms, right);
    host.repeat_at(20ms, right);
    EXPECT_EQ(poll_after(host, console, Instant(30ms)), right);
    EXPECT_EQ(poll_after(host, console, Instant(31ms)), right);
    EXPECT_EQ(poll_after(host, console, Instant(32ms)), "");
}

// Unlike the usual keyboard setting, so that a wrong source of the timing shows.
constexpr KeyRepeat repeat{300ms, 50ms};
constexpr int right_key = 79;
constexpr int up_key = 82;

std::vector<std::string> texts(const std::vector<KeyPress>& presses) {
    std::vector<std::string> result;
    for (const KeyPress& press : presses) {
        EXPECT_TRUE(press.repeat);
        result.push_back(press.text);
    }
    return result;
}

TEST(HeldKeyRepeat, TheKeyStillHeldRepeatsAfterTheDelayFromTheNewerKeysRelease) {
    HeldKeyRepeat keys(repeat, true);
    keys.key_down(right_key, right, false, 0ms);
    keys.key_down(right_key, right, true, 500ms);  // the window system repeats Right
    keys.key_down(up_key, up, false, 600ms);       // and from here on Up alone
    keys.key_up(up_key, 650ms);
    EXPECT_EQ(texts(keys.take_ready(949ms)), std::vector<std::string>{});
    EXPECT_EQ(keys.next_deadline(), Instant(950ms));
    EXPECT_EQ(texts(keys.take_ready(1050ms)), (std::vector<std::string>{right, right, right}));
    keys.key_up(right_key, 1060ms);
    EXPECT_EQ(texts(keys.take_ready(2000ms)), std::vector<std::string>{});
    EXPECT_FALSE(keys.next_deadline());
}

TEST(HeldKeyRepeat, StopsWhenTheWindowSystemRepeatsTheKeyAgainOrAnotherKeyGoesDown) {
    HeldKeyRepeat keys(repeat, true);
    keys.key_down(right_key, right, false, 0ms);
    keys.key_down(up_key, up, false, 100ms);
    keys.key_up(up_key, 150ms);
    keys.key_down(right_key, right, true, 460ms);  // the window system's own repeat is back
    EXPECT_EQ(texts(keys.take_ready(1000ms)), std::vector<std::string>{right});

    keys.key_down(up_key, up, false, 1100ms);
    keys.key_up(up_key, 1150ms);
    keys.key_down(42, "x", false, 1200ms);  // a fresh press of another key: it is the newest now
    EXPECT_EQ(texts(keys.take_ready(3000ms)), std::vector<std::string>{});
}

TEST(HeldKeyRepeat, ReleasingAKeyThatIsNotTheNewestChangesNothing) {
    HeldKeyRepeat keys(repeat, true);
    keys.key_down(right_key, right, false, 0ms);
    keys.key_down(up_key, up, false, 100ms);
    keys.key_up(right_key, 150ms);
    keys.key_up(up_key, 200ms);
    EXPECT_EQ(texts(keys.take_ready(3000ms)), std::vector<std::string>{});
}

TEST(HeldKeyRepeat, TellsTheKeysHeldNewestLastAndWithoutResumeRepeatsNothing) {
    HeldKeyRepeat keys(repeat, false);
    keys.key_down(right_key, right, false, 0ms);
    keys.key_down(up_key, up, false, 100ms);
    keys.key_down(42, "", false, 110ms);  // a key whose text comes from the layout
    keys.key_down(right_key, right, true, 120ms);
    EXPECT_EQ(keys.held_texts(), (std::vector<std::string>{right, up}));
    keys.key_up(up_key, 150ms);
    EXPECT_EQ(keys.held_texts(), std::vector<std::string>{right});
    EXPECT_EQ(texts(keys.take_ready(3000ms)), std::vector<std::string>{});
    keys.release_all();
    EXPECT_EQ(keys.held_texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace console
