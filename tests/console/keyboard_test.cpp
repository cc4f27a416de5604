/*
 * Checks how the console buffers key presses, waits for them and reads its clock, and how breaks,
 * a closing window and screen updates show up in its calls. A test scripts events at set times on
 * a HeadlessHost, lets console operations run against them, then compares host.now() and the keys
 * still buffered with the expected values. The events have to be scripted before the call that is
 * to meet them, because a pause or wait returns only when it is over. Times are the host's own,
 * counted from 0 when the host is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"

namespace console {
namespace {

using namespace std::chrono_literals;

// One tick lasts about 0.0549 s, which makes about 18.2 ticks a second. Waits last whole ticks, so
// expected lengths are multiples of this value.
constexpr double clock_tick_seconds = 65536.0 / 1193182.0;

// The host is declared before the console because members are built in that order and the console
// is given the host when it is built.
struct KeyboardTest : ::testing::Test {
    HeadlessHost host;
    Console console{host, "kvaplin"};

    std::vector<std::string> poll_all() {
        std::vector<std::string> keys;
        for (std::string key = console.poll_key(); !key.empty(); key = console.poll_key()) keys.push_back(key);
        return keys;
    }
    double elapsed_seconds() { return std::chrono::duration<double>(host.now()).count(); }
};

TEST_F(KeyboardTest, PollReturnsKeysInOrderThenNothing) {
    EXPECT_EQ(console.poll_key(), "");
    EXPECT_EQ(host.now(), 0ms);  // an empty poll returns at once
    host.press_at(0ms, std::string(key::right));
    host.press_at(0ms, std::string(key::right));
    host.press_at(0ms, std::string(key::enter));
    EXPECT_EQ(console.poll_key(), key::right);
    EXPECT_EQ(console.poll_key(), key::right);
    EXPECT_EQ(console.poll_key(), key::enter);
    EXPECT_EQ(console.poll_key(), "");
}

TEST_F(KeyboardTest, KeyBufferDropsPressesWhenFull) {
    // Twenty different letters are more than the buffer holds. Presses that find it full are lost,
    // so the oldest stay and the last key polled is the letter at index key_buffer_capacity - 1.
    for (int index = 0; index < 20; ++index) host.press_at(0ms, std::string(1, static_cast<char>('a' + index)));
    const std::vector<std::string> keys = poll_all();
    ASSERT_EQ(keys.size(), key_buffer_capacity);
    EXPECT_EQ(keys.front(), "a");
    EXPECT_EQ(keys.back(), std::string(1, static_cast<char>('a' + key_buffer_capacity - 1)));
}

TEST_F(KeyboardTest, IdlePollLoopSleepsInsteadOfSpinning) {
    for (int poll = 0; poll < 100; ++poll) EXPECT_EQ(console.poll_key(), "");
    // The first two empty polls return at once, each one after them sleeps a few milliseconds.
    EXPECT_GE(host.now(), 98 * 3ms);
    // The 98 sleeping polls may take from 294 to 980 ms of host time in all.
    EXPECT_LE(host.now(), 98 * 10ms);
}

TEST_F(KeyboardTest, IdlePollLoopSeesAKeyAsSoonAsItComes) {
    host.press_at(50ms, "a");
    std::string key;
    while (key.empty()) key = console.poll_key();
    EXPECT_EQ(key, "a");
    // The press cuts the sleep inside an empty poll short; a sleep that ran its full length could
    // end past 50 ms.
    EXPECT_EQ(host.now(), 50ms);
}

TEST_F(KeyboardTest, PollsBetweenPausesDoNotSleep) {
    // A game tick: poll, pause, drop the keys that came meanwhile; then the next tick polls.
    for (int tick = 0; tick < 10; ++tick) {
        host.press_at(host.now() + 10ms, "a");
        // In tick 0 this poll is empty, so the key of 10 ms stays buffered through the pause. Tick
        // 1 takes that key here, and its loop then takes the key of 70 ms and polls once more for
        // nothing. Tick 2 starts with another empty poll, so two come in a row without a pause
        // between them. Neither may sleep, or the total would exceed ten pauses of 60 ms.
        std::string key = console.poll_key();
        console.pause(60ms);
        while (!key.empty()) key = console.poll_key();
    }
    EXPECT_EQ(host.now(), 600ms);
}

TEST_F(KeyboardTest, WaitLastsItsClockTicks) {
    const struct {
        int seconds;
        int ticks;
    } cases[] = {{1, 18}, {2, 36}, {3, 55}, {4, 73}, {5, 91}, {8, 146}, {9, 164}, {10, 182}};
    for (const auto& c : cases) {
        const double start = elapsed_seconds();
        console.wait_or_key(c.seconds);
        EXPECT_NEAR(elapsed_seconds() - start, c.ticks * clock_tick_seconds, 1e-6) << c.seconds;
    }
}

// How a wait ends and what it leaves in the key buffer. Presses in `collected` come before the
// wait and are taken into the buffer by a pause of `pause` first; the presses in `pressed` are
// not yet collected when the wait begins.
struct Press {
    std::chrono::milliseconds at;
    std::string text;
};
struct WaitCase {
    const char* name;
    std::vector<Press> collected;
    std::chrono::milliseconds pause;
    std::vector<Press> pressed;
    int seconds;         // the wait's limit, 0 for none
    double ends_at;      // seconds from the start
    std::vector<std::string> polled_afterwards;
};

// Only a press that comes after the wait has begun ends it. A key already in the buffer does not,
// nor does one due at the very moment the wait begins: "b" at 0 ms lets the wait run its 18 ticks,
// about 0.989 s.
TEST_F(KeyboardTest, WaitEndsAtTheFirstKeyPressDuringItAndLeavesTheBufferInOrder) {
    const double one_second = 18 * clock_tick_seconds;
    const WaitCase cases[] = {
        {"a key press ends the wait and stays for the poll", {}, 0ms, {{300ms, "a"}}, 1, 0.3, {"a"}},
        {"without a limit only a key press ends it", {}, 0ms, {{1h, std::string(key::up)}}, 0, 3600,
         {std::string(key::up)}},
        {"a key pressed before the wait does not end it", {}, 0ms, {{0ms, "b"}}, 1, one_second, {"b"}},
        {"the key that ends it queues behind buffered keys", {{0ms, "1"}}, 10ms, {{200ms, "2"}}, 1, 0.2, {"1", "2"}},
        {"a press without key text ends it and adds nothing", {{0ms, "q"}}, 1ms, {{200ms, ""}}, 0, 0.2, {"q"}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own host, since its press times and ends_at count from 0, including
        // the pause before the wait.
        HeadlessHost case_host;
        Console case_console{case_host, "kvaplin"};
        for (const Press& press : c.collected) case_host.press_at(press.at, press.text);
        if (c.pause > 0ms) case_console.pause(c.pause);
        for (const Press& press : c.pressed) case_host.press_at(press.at, press.text);
        case_console.wait_or_key(c.seconds);
        EXPECT_NEAR(std::chrono::duration<double>(case_host.now()).count(), c.ends_at, 1e-6);
        std::vector<std::string> polled;
        for (std::string key = case_console.poll_key(); !key.empty(); key = case_console.poll_key()) polled.push_back(key);
        EXPECT_EQ(polled, c.polled_afterwards);
    }
}

TEST_F(KeyboardTest, WaitWithoutLimitAndWithoutKeysRunsOutOfScript) {
    // With neither a limit nor a key the wait would have no end; the idle limit turns that into
    // ScriptEnded.
    host.set_idle_limit(10min);
    EXPECT_THROW(console.wait_or_key(0), HeadlessHost::ScriptEnded);
}

TEST_F(KeyboardTest, PauseSleepsItsLengthAndKeepsCollectingKeys) {
    host.press_at(20ms, "a");
    host.press_at(40ms, "b");
    console.pause(60ms);
    EXPECT_EQ(host.now(), 60ms);
    EXPECT_EQ(poll_all(), (std::vector<std::string>{"a", "b"}));
}

TEST(Clock, StepsInWholeClockTicksShownInHundredths) {
    HeadlessHost host(0.0);
    // The last case sleeps for an hour without any scripted key, so the idle limit has to be
    // longer than that.
    host.set_idle_limit(2h);
    Console console(host, "kvaplin");
    const struct {
        std::chrono::milliseconds at;
        float seconds;
    } cases[] = {
        {0ms, 0.0f},
        {54ms, 0.0f},     // still the first tick
        {55ms, 0.05f},    // tick 1 begins at 54.9 ms
        {110ms, 0.10f},   // tick 2 at 109.9 ms
        {1000ms, 0.98f},  // tick 18 at 988.7 ms
        {3600s, 3599.97f},
    };
    for (const auto& c : cases) {
        host.sleep_until(c.at);
        // The tick's start is cut to hundredths, not rounded: tick 2 begins at 0.1099 s and reads
        // 0.10, tick 18 at 0.9887 s and reads 0.98.
        EXPECT_FLOAT_EQ(console.clock_seconds(), c.seconds) << c.at.count();
    }
}

TEST(Clock, StartsFromTheTimeOfDay) {
    HeadlessHost host(12 * 3600.0 + 30 * 60 + 15.5);
    Console console(host, "kvaplin");
    const float seconds = console.clock_seconds();
    EXPECT_LE(seconds, 45015.5f);
    // The reading may lag by up to one tick, 0.055 s, plus the cut to hundredths.
    EXPECT_GT(seconds, 45015.5f - 0.06f);
}

TEST(BreakAndClose, EndTheProgramAtItsNextConsoleOperation) {
    HeadlessHost host;
    Console console(host, "kvaplin");
    host.break_after(100ms);
    EXPECT_THROW(console.pause(1s), BreakKey);
    EXPECT_EQ(host.now(), 100ms);
    EXPECT_EQ(console.poll_key(), "");  // the break was taken once

    // Closing the window raises ProgramEnd with status 0, which is caught by hand here so that the
    // status can be checked.
    host.close_after(100ms);
    try {
        console.wait_or_key(0);
        FAIL() << "the wait went on after the window closed";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_status, 0);
    }
}

TEST(Presenting, AChangedScreenIsShownWhenTheProgramPollsOrWaits) {
    HeadlessHost host;
    Console console(host, "kvaplin");
    console.poll_key();
    EXPECT_EQ(host.frames_presented(), 1u);
    console.poll_key();
    console.pause(10ms);
    EXPECT_EQ(host.frames_presented(), 1u);  // nothing drawn since: nothing more to show
}

}  // namespace
}  // namespace console
