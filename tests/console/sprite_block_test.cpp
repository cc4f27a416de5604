/*
 * Checks how a console captures a rectangle of its screen into a SpriteBlock and draws it back.
 * The fixture paints a known pattern in the top left corner, a test captures from it, draws the
 * block elsewhere and compares pixels of the frame with the pattern shifted by the same offset.
 * Requests that reach past the 640 by 480 screen, or blocks short of pixels, must raise the
 * illegal function call error.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "tests/console/frame_checks.h"

namespace console {
namespace {

using testing::expect_illegal_function_call;
using testing::pixel;

// A recognisable colour for every pixel, black ones included.
int pattern_colour(int x, int y) { return (x * 3 + y * 5) % 16; }

// The pattern covers x and y 0 to 49. The console is built from the host, so the host has to be
// declared first. `screen()` hands out a reference, which means a test that wants an earlier state
// must copy it.
struct SpriteBlockTest : ::testing::Test {
    SpriteBlockTest() {
        console.set_graphics_mode();
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) console.set_pixel(x, y, pattern_colour(x, y));
        }
    }
    const Frame& screen() const { return console.screen(); }

    HeadlessHost host;
    Console console{host, "test"};
};

TEST_F(SpriteBlockTest, CapturedBlockIsDrawnBackAsAnOpaqueCopy) {
    const SpriteBlock block = console.capture_block(0, 0, 49, 49);
    ASSERT_EQ(block.width, 50);
    ASSERT_EQ(block.height, 50);
    // Colour 9 surrounds the block's place, so a pixel drawn outside it shows up. Pattern colour 0
    // at the block's corner has to replace the 9 at (295, 215), which is what makes the copy
    // opaque.
    console.fill_box(250, 180, 400, 300, 9);
    console.draw_block(295, 215, block);
    for (int y = 180; y <= 300; ++y) {
        for (int x = 250; x <= 400; ++x) {
            const bool in_block = x >= 295 && x <= 344 && y >= 215 && y <= 264;
            const int expected = in_block ? pattern_colour(x - 295, y - 215) : 9;
            ASSERT_EQ(pixel(screen(), x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(SpriteBlockTest, CornersInAnyOrderCaptureTheSameBlock) {
    const SpriteBlock reference = console.capture_block(0, 0, 24, 24);
    EXPECT_EQ(reference.width, 25);
    EXPECT_EQ(reference.height, 25);
    ASSERT_EQ(reference.pixels.size(), 25u * 25u);
    // Pixels are stored row by row: x 7, y 3 in a block 25 wide is index 82, with colour (21 + 15)
    // % 16 = 4.
    EXPECT_EQ(reference.pixels[3 * 25 + 7], pattern_colour(7, 3));
    const std::vector<std::array<int, 4>> other_orders{{24, 24, 0, 0}, {24, 0, 0, 24}, {0, 24, 24, 0}};
    for (const auto& [x1, y1, x2, y2] : other_orders) {
        const SpriteBlock block = console.capture_block(x1, y1, x2, y2);
        EXPECT_EQ(block.width, reference.width);
        EXPECT_EQ(block.height, reference.height);
        EXPECT_EQ(block.pixels, reference.pixels) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

TEST_F(SpriteBlockTest, BlocksOfOnePixelAndOfTheWholeScreen) {
    const SpriteBlock dot = console.capture_block(7, 3, 7, 3);
    EXPECT_EQ(dot.width, 1);
    EXPECT_EQ(dot.height, 1);
    EXPECT_EQ(dot.pixels, std::vector<std::uint8_t>{static_cast<std::uint8_t>(pattern_colour(7, 3))});

    const SpriteBlock whole = console.capture_block(0, 0, 639, 479);
    console.clear_screen();
    console.draw_block(0, 0, whole);
    EXPECT_EQ(pixel(screen(), 49, 49), pattern_colour(49, 49));
    EXPECT_EQ(pixel(screen(), 639, 479), 0);
}

TEST_F(SpriteBlockTest, BlockThatEndsOnTheLastPixelIsDrawn) {
    const SpriteBlock block = console.capture_block(0, 0, 49, 49);
    // 590 + 49 = 639 and 430 + 49 = 479, the furthest position at which a 50 by 50 block still
    // fits.
    console.draw_block(590, 430, block);
    EXPECT_EQ(pixel(screen(), 639, 479), pattern_colour(49, 49));
    EXPECT_EQ(pixel(screen(), 590, 430), pattern_colour(0, 0));
}

struct OffScreenCase {
    std::string name;
    int x, y;
};

void PrintTo(const OffScreenCase& value, std::ostream* out) { *out << value.name; }

struct DrawBlockOffScreenTest : SpriteBlockTest, ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(DrawBlockOffScreenTest, IsAnIllegalFunctionCallAndDrawsNothing) {
    const SpriteBlock block = console.capture_block(0, 0, 49, 49);
    // This must be a copy: a reference would compare the frame with itself and pass even after a
    // partial draw.
    const Frame before = screen();
    expect_illegal_function_call([&] { console.draw_block(GetParam().x, GetParam().y, block); });
    EXPECT_EQ(screen(), before);
}

// The block is 50 pixels wide and high, so x 591 ends on column 640 and y 431 on row 480, each one
// too far.
INSTANTIATE_TEST_SUITE_P(Positions, DrawBlockOffScreenTest,
                         ::testing::Values(OffScreenCase{"past_the_right_edge", 600, 10},
                                           OffScreenCase{"one_past_the_right_edge", 591, 10},
                                           OffScreenCase{"one_past_the_bottom", 10, 431},
                                           OffScreenCase{"left_of_the_screen", -1, 10},
                                           OffScreenCase{"above_the_screen", 10, -1},
                                           OffScreenCase{"far_away", 30000, 30000}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SpriteBlockTest, BlockWithoutPixelsIsAnIllegalFunctionCall) {
    expect_illegal_function_call([&] { console.draw_block(0, 0, SpriteBlock{}); });
    // Two by two needs four pixels and only three are given.
    expect_illegal_function_call([&] { console.draw_block(0, 0, SpriteBlock{2, 2, {1, 2, 3}}); });
}

TEST_F(SpriteBlockTest, CapturingPastTheScreenIsAnIllegalFunctionCall) {
    // Corners are inclusive, so 640 and 480 are already outside, although the opposite corner is
    // on the screen.
    expect_illegal_function_call([&] { (void)console.capture_block(600, 0, 640, 10); });
    expect_illegal_function_call([&] { (void)console.capture_block(-1, 0, 10, 10); });
    expect_illegal_function_call([&] { (void)console.capture_block(0, 470, 10, 480); });
}

}  // namespace
}  // namespace console
