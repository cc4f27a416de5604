// The pointer as the console hands it to a program: in order, ahead of the keys that came with or
// after it, and neither before the program first asks for it nor from a line input's time.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using Kind = PointerEvent::Kind;

struct PointerTest : ::testing::Test {
    HeadlessHost host;
    Console console{host, "kvedit"};

    std::vector<PointerEvent> take_pointer() {
        std::vector<PointerEvent> events;
        while (const std::optional<PointerEvent> event = console.poll_pointer()) events.push_back(*event);
        return events;
    }
};

TEST_F(PointerTest, EventsComeInOrderAndTheKeysBehindThemWait) {
    EXPECT_FALSE(console.poll_pointer().has_value());
    host.pointer_after(1ms, {Kind::press, 10, 20});
    host.pointer_after(0ms, {Kind::move, 639, 479, true});
    host.press_after(0ms, "a");
    host.pointer_after(0ms, {Kind::release, 0, 0});
    host.press_after(1ms, "b");
    host.sleep_until(1ms);
    // The key poll looks at the host; it gives no key while pointer events are waiting.
    EXPECT_EQ(console.poll_key(), "");
    EXPECT_EQ(take_pointer(), (std::vector<PointerEvent>{{Kind::press, 10, 20}, {Kind::move, 639, 479, true},
                                                         {Kind::release, 0, 0}}));
    EXPECT_EQ(console.poll_key(), "a");
    host.sleep_until(2ms);
    EXPECT_EQ(console.poll_key(), "b");
}

TEST_F(PointerTest, NothingIsKeptBeforeTheProgramAsks) {
    host.click_after(1ms, 5, 5);
    host.sleep_until(1ms);
    EXPECT_EQ(console.poll_key(), "");
    EXPECT_TRUE(take_pointer().empty());
    host.click_after(1ms, 6, 6);
    host.sleep_until(2ms);
    EXPECT_EQ(console.poll_key(), "");
    EXPECT_EQ(take_pointer().size(), 2u);
}

TEST_F(PointerTest, ClicksDuringALineInputAreDropped) {
    EXPECT_FALSE(console.poll_pointer().has_value());
    console.set_graphics_mode();
    host.click_after(1ms, 5, 5);
    host.type_after(1ms, "ab");
    host.click_after(1ms, 7, 7);
    host.press_after(1ms, "\r");
    EXPECT_EQ(console.line_input("", 0), "ab");
    EXPECT_TRUE(take_pointer().empty());
    host.click_after(1ms, 8, 8);
    host.press_after(1ms, "c");
    host.sleep_until(host.now() + 1ms);
    EXPECT_EQ(console.poll_key(), "");
    host.sleep_until(host.now() + 1ms);
    EXPECT_EQ(console.poll_key(), "");
    EXPECT_EQ(take_pointer().size(), 2u);
    EXPECT_EQ(console.poll_key(), "c");
}

}  // namespace
}  // namespace console
