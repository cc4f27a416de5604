// Game controllers in the window host, through SDL's virtual joystick: each program's buttons give
// its key texts, the D-pad and stick repeat on the clock passed in, controllers plugged in and out
// while the program runs are taken up and let go, and the window host wakes for them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/hosts/sdl/sdl_gamepad.h"
#include "console/hosts/sdl/sdl_host.h"
#include "startup/programs.h"

namespace console::sdl {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr KeyRepeat repeat{500ms, 40ms};

// A controller plugged in for as long as the object lives, with SDL's standard layout (buttons
// and axes numbered as SDL's controller buttons and axes).
class VirtualController {
public:
    VirtualController()
        : index_(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0)),
          joystick_(index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr) {}
    ~VirtualController() { unplug(); }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool plugged_in() const { return joystick_ != nullptr; }
    void set_button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void set_axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void unplug() {
        if (joystick_ == nullptr) return;
        const int device = device_index();
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
    }

private:
    // Device indices shift as other devices come and go; the instance id stays.
    int device_index() const {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == id) return device;
        }
        return -1;
    }

    int index_;
    SDL_Joystick* joystick_;
};

// Hands every event SDL has to the controllers, as taking place at `when`.
void deliver(Gamepads& gamepads, Instant when) {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) gamepads.handle(event, when);
}

std::vector<std::string> texts(const std::vector<KeyPress>& presses) {
    std::vector<std::string> result;
    for (const KeyPress& press : presses) result.push_back(press.text);
    return result;
}

// What a button gives in the programs named: its key text, or "" for nothing.
struct ButtonCase {
    std::string_view programs;
    SDL_GameControllerButton button;
    std::string text;
};

void PrintTo(const ButtonCase& param, std::ostream* out) {
    *out << param.programs << ": " << SDL_GameControllerGetStringForButton(param.button);
}

class ProgramButtons : public testing::TestWithParam<ButtonCase> {};

TEST_P(ProgramButtons, GiveTheProgramsKeyText) {
    const ButtonCase& param = GetParam();
    for (const startup::Program* program :
         {&startup::kvaplin_program(), &startup::kvedit_program(), &startup::obredit_program()}) {
        if (param.programs.find(program->name) == std::string_view::npos) continue;
        SCOPED_TRACE(program->name);
        Gamepads gamepads(program->gamepad_buttons, repeat);
        VirtualController controller;
        ASSERT_TRUE(controller.plugged_in()) << SDL_GetError();
        deliver(gamepads, 0ms);
        ASSERT_TRUE(gamepads.any_connected());
        controller.set_button(param.button, true);
        deliver(gamepads, 10ms);
        controller.set_button(param.button, false);
        deliver(gamepads, 20ms);
        const std::vector<std::string> expected =
            param.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{param.text};
        // Taken long after: buttons do not repeat.
        EXPECT_EQ(texts(gamepads.take_ready(5s)), expected);
    }
}

constexpr std::string_view game = "kvaplin";
constexpr std::string_view editors = "kvedit obredit";

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramButtons,
    testing::Values(ButtonCase{game, SDL_CONTROLLER_BUTTON_A, "\r"},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_B, "\x1b"},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_START, "\x1b"},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_BACK, "\t"},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_Y, "r"},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_X, ""},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ""},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_GUIDE, ""},
                    ButtonCase{game, SDL_CONTROLLER_BUTTON_DPAD_UP, "\0H"s},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_A, "\r"},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_B, "\0S"s},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "\b"},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "\t"},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_START, ""},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_Y, ""},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "\0P"s},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "\0K"s},
                    ButtonCase{editors, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "\0M"s}),
    [](const testing::TestParamInfo<ButtonCase>& info) {
        return std::string(info.param.programs.substr(0, info.param.programs.find(' '))) + "_" +
               SDL_GameControllerGetStringForButton(info.param.button) + std::to_string(info.index);
    });

TEST(Gamepads, DpadAndStickRepeatOnTheClockGiven) {
    Gamepads gamepads({}, repeat);
    VirtualController controller;
    ASSERT_TRUE(controller.plugged_in()) << SDL_GetError();
    deliver(gamepads, 0ms);

    controller.set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    deliver(gamepads, 1000ms);
    EXPECT_EQ(texts(gamepads.take_ready(1499ms)), std::vector{"\0M"s});
    EXPECT_EQ(gamepads.next_deadline(), 1500ms);
    EXPECT_EQ(texts(gamepads.take_ready(1580ms)), (std::vector{"\0M"s, "\0M"s, "\0M"s}));  // 1500, 1540, 1580
    controller.set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    deliver(gamepads, 1600ms);
    EXPECT_EQ(texts(gamepads.take_ready(9s)), std::vector<std::string>{});

    controller.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    deliver(gamepads, 10s);
    EXPECT_EQ(texts(gamepads.take_ready(10s + 540ms)), (std::vector{"\0P"s, "\0P"s, "\0P"s}));  // 0, 500, 540
    controller.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    deliver(gamepads, 10s + 560ms);
    controller.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    deliver(gamepads, 11s);
    EXPECT_EQ(texts(gamepads.take_ready(11s + 499ms)), std::vector{"\0K"s});
    controller.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    deliver(gamepads, 11s + 499ms);
    controller.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the right stick gives nothing
    controller.set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    deliver(gamepads, 12s);
    EXPECT_EQ(texts(gamepads.take_ready(20s)), std::vector<std::string>{});
}

TEST(Gamepads, ControllersPluggedInAndOutWhileRunning) {
    Gamepads gamepads(startup::kvaplin_program().gamepad_buttons, repeat);
    deliver(gamepads, 0ms);
    EXPECT_FALSE(gamepads.any_connected());
    {
        VirtualController controller;
        ASSERT_TRUE(controller.plugged_in()) << SDL_GetError();
        deliver(gamepads, 100ms);
        EXPECT_TRUE(gamepads.any_connected());
        controller.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        deliver(gamepads, 200ms);
        EXPECT_EQ(texts(gamepads.take_ready(200ms)), std::vector{"\0H"s});
        controller.unplug();  // while the D-pad is held
        deliver(gamepads, 300ms);
        EXPECT_FALSE(gamepads.any_connected());
        EXPECT_EQ(gamepads.next_deadline(), std::nullopt);
        EXPECT_EQ(texts(gamepads.take_ready(5s)), std::vector<std::string>{});
    }
    VirtualController first;
    VirtualController second;
    deliver(gamepads, 6s);
    first.set_button(SDL_CONTROLLER_BUTTON_A, true);
    deliver(gamepads, 6100ms);
    second.set_button(SDL_CONTROLLER_BUTTON_Y, true);
    deliver(gamepads, 6200ms);
    first.unplug();
    deliver(gamepads, 6300ms);
    EXPECT_TRUE(gamepads.any_connected());
    second.set_button(SDL_CONTROLLER_BUTTON_BACK, true);
    deliver(gamepads, 6400ms);
    EXPECT_EQ(texts(gamepads.take_ready(6400ms)), (std::vector{"\r"s, "r"s, "\t"s}));
}

TEST(Gamepads, AControllerPluggedInBeforeTheStartIsTakenUp) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        VirtualController controller;
        ASSERT_TRUE(controller.plugged_in()) << SDL_GetError();
        Gamepads gamepads(startup::kvaplin_program().gamepad_buttons, repeat);
        deliver(gamepads, 0ms);
        EXPECT_TRUE(gamepads.any_connected());
        controller.set_button(SDL_CONTROLLER_BUTTON_START, true);
        deliver(gamepads, 10ms);
        EXPECT_EQ(texts(gamepads.take_ready(10ms)), std::vector{"\x1b"s});
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// The window host with the dummy video driver: a button press comes out of take_events, and a
// wait with a direction held ends for its repeat. The real clock runs here, so the limits are wide.
TEST(SdlHostGamepad, PressesReachTheProgramAndHeldDirectionsWakeItsWaits) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy window never has the keyboard focus, without which SDL holds controller events back.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    SdlHost host("gamepad test", {}, startup::kvedit_program().gamepad_buttons);
    VirtualController controller;
    ASSERT_TRUE(controller.plugged_in()) << SDL_GetError();

    const auto presses_within = [&host](Instant limit) {
        std::vector<std::string> result;
        const Instant deadline = host.now() + limit;
        while (result.empty() && host.now() < deadline) {
            host.sleep_until(deadline);
            result = texts(host.take_events().presses);
        }
        return result;
    };
    // The host takes the controller up when it next looks; a button already down is not a press.
    EXPECT_EQ(presses_within(200ms), std::vector<std::string>{});
    controller.set_button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(presses_within(5s), std::vector{"\0S"s});
    controller.set_button(SDL_CONTROLLER_BUTTON_B, false);

    controller.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(presses_within(5s), std::vector{"\0K"s});
    const Instant before_repeat = host.now();
    EXPECT_EQ(presses_within(10s).at(0), "\0K"s);
    // The keyboard's usual delay is half a second; the wait must neither end at once nor run on.
    EXPECT_GT(host.now() - before_repeat, 100ms);
    EXPECT_LT(host.now() - before_repeat, 5s);
}

}  // namespace
}  // namespace console::sdl
