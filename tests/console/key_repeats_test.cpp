// The repeats of held keys: the console's key buffer drops them on request and keeps the fresh
// presses; the window hosts give a key still held its repeat back when a key pressed after it is
// let go.
#include <gtest/gtest.h>

#include <string>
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
    HeldKeyRepeat keys(repeat);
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
    HeldKeyRepeat keys(repeat);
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
    HeldKeyRepeat keys(repeat);
    keys.key_down(right_key, right, false, 0ms);
    keys.key_down(up_key, up, false, 100ms);
    keys.key_up(right_key, 150ms);
    keys.key_up(up_key, 200ms);
    EXPECT_EQ(texts(keys.take_ready(3000ms)), std::vector<std::string>{});
}

}  // namespace
}  // namespace console
