// The controllers as a second keyboard, on a clock the test moves: held directions from the D-pad
// and the stick, their repeat after the delay and at the rate given, and buttons in between.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/keys/gamepad_keyboard.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Unlike the usual keyboard setting, so that a wrong source of the timing shows.
constexpr KeyRepeat repeat{300ms, 50ms};

const std::string up = "\0H"s;
const std::string down = "\0P"s;
const std::string left = "\0K"s;
const std::string right = "\0M"s;

constexpr std::array buttons{GamepadKey{GamepadButton::a, "\r"}};

// At `at`, do `action` (if any), then take every press up to `at`.
struct Step {
    Instant at;
    std::function<void(GamepadKeyboard&, Instant)> action;
    std::vector<std::string> presses;
};

std::function<void(GamepadKeyboard&, Instant)> dpad(int pad, Direction direction, bool held) {
    return [=](GamepadKeyboard& keys, Instant when) { keys.dpad_changed(pad, direction, held, when); };
}
std::function<void(GamepadKeyboard&, Instant)> stick(StickAxis axis, int value) {
    return [=](GamepadKeyboard& keys, Instant when) { keys.stick_moved(1, axis, value, when); };
}
std::function<void(GamepadKeyboard&, Instant)> removed(int pad) {
    return [=](GamepadKeyboard& keys, Instant when) { keys.pad_removed(pad, when); };
}

void run_steps(const std::vector<Step>& steps) {
    GamepadKeyboard keys(buttons, repeat);
    for (const Step& step : steps) {
        SCOPED_TRACE((testing::Message() << "at " << std::chrono::duration<double, std::milli>(step.at).count()
                                         << " ms"));
        if (step.action) step.action(keys, step.at);
        std::vector<std::string> texts;
        for (const KeyPress& press : keys.take_ready(step.at)) texts.push_back(press.text);
        EXPECT_EQ(texts, step.presses);
    }
}

TEST(GamepadKeyboard, AHeldDirectionRepeatsAfterTheDelayAtTheRate) {
    run_steps({
        {1000ms, dpad(1, Direction::right, true), {right}},
        {1299ms, {}, {}},
        {1300ms, {}, {right}},
        {1349ms, {}, {}},
        {1350ms, {}, {right}},
        {1500ms, {}, {right, right, right}},  // 1400, 1450, 1500: repeats pile up like held keys
        {1520ms, dpad(1, Direction::right, false), {}},
        {5000ms, {}, {}},
        {5000ms, dpad(1, Direction::right, true), {right}},  // a new press starts a new delay
        {5299ms, {}, {}},
        {5300ms, {}, {right}},
    });
}

TEST(GamepadKeyboard, TheNextRepeatIsTheDeadlineToWakeFor) {
    GamepadKeyboard keys(buttons, repeat);
    EXPECT_EQ(keys.next_deadline(), std::nullopt);
    keys.dpad_changed(1, Direction::down, true, 100ms);
    EXPECT_EQ(keys.next_deadline(), 400ms);
    EXPECT_TRUE(keys.has_ready(100ms));  // the press itself
    keys.take_ready(399ms);
    EXPECT_FALSE(keys.has_ready(399ms));
    EXPECT_TRUE(keys.has_ready(400ms));
    keys.take_ready(400ms);
    EXPECT_EQ(keys.next_deadline(), 450ms);
    keys.dpad_changed(1, Direction::down, false, 420ms);
    EXPECT_EQ(keys.next_deadline(), std::nullopt);
    EXPECT_FALSE(keys.has_ready(10s));
}

TEST(GamepadKeyboard, TheStickHoldsADirectionFromHalfWayAndLetsGoNearTheMiddle) {
    run_steps({
        {0ms, stick(StickAxis::x, 9000), {}},     // resting off-centre
        {10ms, stick(StickAxis::x, 15000), {}},   // less than half way
        {20ms, stick(StickAxis::x, 20000), {right}},
        {30ms, stick(StickAxis::x, 12000), {}},   // coming back, still held: the repeat goes on
        {320ms, {}, {right}},
        {330ms, stick(StickAxis::x, 8000), {}},   // let go
        {2000ms, {}, {}},
        {2000ms, stick(StickAxis::x, -32768), {left}},
        {2010ms, stick(StickAxis::x, 32767), {right}},  // flicked across
        {2020ms, stick(StickAxis::x, 0), {}},
        {2030ms, stick(StickAxis::y, -20000), {up}},   // the y axis grows downwards
        {2040ms, stick(StickAxis::y, 20000), {down}},
        {2050ms, stick(StickAxis::y, 0), {}},
        {5000ms, {}, {}},
    });
}

TEST(GamepadKeyboard, TheNewestHeldDirectionRepeatsAndAnOlderOneTakesOverWhenItIsLetGo) {
    run_steps({
        {0ms, dpad(1, Direction::right, true), {right}},
        {100ms, stick(StickAxis::y, -30000), {up}},
        {399ms, {}, {}},  // right's first repeat (at 300) is not given: up is newer
        {400ms, {}, {up}},
        {410ms, stick(StickAxis::y, 0), {}},
        {709ms, {}, {}},
        {710ms, {}, {right}},
        {715ms, dpad(1, Direction::right, false), {}},
        {3000ms, {}, {}},
    });
}

TEST(GamepadKeyboard, ADirectionHeldTwiceIsOneKeyUntilBothLetGo) {
    run_steps({
        {0ms, dpad(1, Direction::left, true), {left}},
        {10ms, stick(StickAxis::x, -30000), {}},  // the stick on the same controller
        {20ms, dpad(2, Direction::left, true), {}},  // a second controller
        {30ms, dpad(1, Direction::left, false), {}},
        {40ms, removed(2), {}},
        {300ms, {}, {left}},  // the stick still holds it, on the first press's schedule
        {310ms, stick(StickAxis::x, 0), {}},
        {3000ms, {}, {}},
    });
}

TEST(GamepadKeyboard, ARemovedControllerLetsGoOfWhatItHeld) {
    run_steps({
        {0ms, dpad(7, Direction::up, true), {up}},
        {100ms, removed(7), {}},
        {3000ms, {}, {}},
        {3000ms, removed(7), {}},  // a second removal changes nothing
    });
}

TEST(GamepadKeyboard, ButtonsTakeTheirPlaceAmongTheRepeats) {
    GamepadKeyboard keys(buttons, repeat);
    keys.dpad_changed(1, Direction::right, true, 0ms);
    keys.button_pressed(GamepadButton::a, 400ms);
    keys.button_pressed(GamepadButton::b, 420ms);  // not in the table: nothing
    std::vector<std::string> texts;
    for (const KeyPress& press : keys.take_ready(500ms)) texts.push_back(press.text);
    EXPECT_EQ(texts, (std::vector<std::string>{right, right, right, right, "\r", right, right}));
}

// The directions held, as the program sees held keys: the newest last, each once whatever holds it,
// and the first press is a fresh one while its repeats are marked as repeats.
TEST(GamepadKeyboard, TellsTheDirectionsHeldAndMarksItsRepeats) {
    GamepadKeyboard keys(buttons, repeat);
    keys.dpad_changed(1, Direction::right, true, 0ms);
    keys.stick_moved(2, StickAxis::x, 30000, 10ms);  // right again, by another controller
    keys.dpad_changed(1, Direction::up, true, 20ms);
    EXPECT_EQ(keys.held_texts(), (std::vector<std::string>{right, up}));
    keys.dpad_changed(1, Direction::up, false, 30ms);
    keys.dpad_changed(1, Direction::right, false, 40ms);
    EXPECT_EQ(keys.held_texts(), std::vector<std::string>{right});  // the stick still holds it
    std::vector<bool> repeats;
    for (const KeyPress& press : keys.take_ready(400ms)) repeats.push_back(press.repeat);
    // Right, Up, then Right's repeats at 330 and 380: a fresh delay from the release of Up.
    EXPECT_EQ(repeats, (std::vector<bool>{false, false, true, true}));
    keys.pad_removed(2, 500ms);
    EXPECT_EQ(keys.held_texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace console
