/*
 * Checks the console's pixel drawing and the conversion of its frames to 32-bit colours. The
 * drawing tests call an operation on a Console with a headless host, then compare its screen with
 * a frame computed pixel by pixel from simple geometry, or count the pixels of one colour. Box and
 * edge-fill cases are tables that parameterised tests run through. Most drawing tests start from a
 * fixture already in graphics mode, since drawing before that is an error; the tests of the modes
 * themselves build their own console. The conversion tests need no console and work on frames
 * filled by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen/frame_conversion.h"
#include "console/hosts/headless/headless_host.h"
#include "console/screen/palette.h"
#include "tests/console/frame_checks.h"

namespace console {
namespace {

using testing::expect_illegal_function_call;
using testing::pixel;

constexpr int pixel_count = screen_width * screen_height;

int count_colour(const Frame& frame, int colour) {
    return static_cast<int>(std::count(frame.begin(), frame.end(), static_cast<std::uint8_t>(colour)));
}

// The frame whose pixels have the colours that `colour_at` gives.
Frame frame_of(const std::function<int(int, int)>& colour_at) {
    // Value-initialised, so the frame starts as colour 0 throughout.
    Frame frame{};
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            // Pixels lie row by row: (5, 2) is at 2 * 640 + 5 = 1285.
            frame[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(colour_at(x, y));
        }
    }
    return frame;
}

// Where two frames differ, for a readable failure instead of 307,200 compared bytes.
std::string first_difference(const Frame& shown, const Frame& expected) {
    // Goes row by row from the top and reports the first pixel that differs.
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (pixel(shown, x, y) != pixel(expected, x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                       std::to_string(pixel(shown, x, y)) + ", expected " + std::to_string(pixel(expected, x, y));
            }
        }
    }
    // An empty string means the frames are equal, which is what the tests compare against.
    return "";
}

// A console in graphics mode for each test. The mode is set in the constructor's body, which runs
// after both members are built.
struct DrawingTest : ::testing::Test {
    DrawingTest() { console.set_graphics_mode(); }
    // This refers to the console's own frame, so a test that needs an earlier picture must copy it
    // before drawing on.
    const Frame& screen() const { return console.screen(); }

    // Must stay above the console: members are built in the order of declaration, and the console
    // is given this host.
    HeadlessHost host;
    Console console{host, "test"};
};

// Both ends of each range belong to the rectangle, so left 220 and right 420 make 201 columns. The
// corners must be in order, left to right and top to bottom.
struct Rectangle {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    // In a rectangle one pixel wide or high, each of its pixels is on the edge.
    bool on_edge(int x, int y) const {
        return contains(x, y) && (x == left || x == right || y == top || y == bottom);
    }
};

struct BoxCase {
    std::string name;
    int x1, y1, x2, y2;
    int colour;
    Rectangle covered;  // before clipping; the screen's edges clip it
    int shown_colour;
};

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const BoxCase& value, std::ostream* out) { *out << value.name; }

// Both the filled box and the outline are tested with these cases. The first four give the same
// box from each of its corners. The colour cases fit taking the low byte and capping it at 15:
// 0x0105 gives 5, while 20, -1 (low byte 255) and -2 (254) give 15.
const std::vector<BoxCase> box_cases{
    {"top_right_corner_first", 420, 460, 220, 470, 12, {220, 460, 420, 470}, 12},
    {"top_left_corner_first", 220, 460, 420, 470, 12, {220, 460, 420, 470}, 12},
    {"bottom_right_corner_first", 420, 470, 220, 460, 12, {220, 460, 420, 470}, 12},
    {"bottom_left_corner_first", 220, 470, 420, 460, 12, {220, 460, 420, 470}, 12},
    {"cell_of_fifty_one", 100, 100, 150, 150, 7, {100, 100, 150, 150}, 7},
    {"five_by_five", 10, 20, 14, 24, 3, {10, 20, 14, 24}, 3},
    {"single_pixel", 639, 479, 639, 479, 9, {639, 479, 639, 479}, 9},
    {"colour_20_draws_15", 10, 10, 30, 30, 20, {10, 10, 30, 30}, 15},
    {"colour_minus_1_draws_15", 10, 10, 30, 30, -1, {10, 10, 30, 30}, 15},
    {"colour_0x0105_draws_5", 10, 10, 30, 30, 0x0105, {10, 10, 30, 30}, 5},
    {"colour_minus_2_draws_15", 10, 10, 30, 30, -2, {10, 10, 30, 30}, 15},
    {"past_the_top_left", -10, -20, 5, 6, 2, {-10, -20, 5, 6}, 2},
    {"past_the_bottom_right", 600, 470, 700, 500, 4, {600, 470, 700, 500}, 4},
    {"across_the_whole_screen", -100, -100, 1000, 1000, 6, {-100, -100, 1000, 1000}, 6},
    {"wholly_right_of_the_screen", 640, 0, 700, 10, 4, {640, 0, 700, 10}, 4},
    {"wholly_above_the_screen", 0, -30, 20, -1, 4, {0, -30, 20, -1}, 4},
};

struct FillBoxTest : DrawingTest, ::testing::WithParamInterface<BoxCase> {};

TEST_P(FillBoxTest, CoversEveryPixelBetweenTheCornersOnTheScreen) {
    const BoxCase& box = GetParam();
    console.fill_box(box.x1, box.y1, box.x2, box.y2, box.colour);
    // No clipping is needed here: frame_of asks only about points on the screen, so a rectangle
    // reaching past it loses those parts by itself.
    const Frame expected = frame_of([&](int x, int y) { return box.covered.contains(x, y) ? box.shown_colour : 0; });
    EXPECT_EQ(first_difference(screen(), expected), "");
}

INSTANTIATE_TEST_SUITE_P(Boxes, FillBoxTest, ::testing::ValuesIn(box_cases),
                         [](const auto& info) { return info.param.name; });

struct DrawBoxTest : DrawingTest, ::testing::WithParamInterface<BoxCase> {};

TEST_P(DrawBoxTest, DrawsTheOnScreenPartOfEachSide) {
    const BoxCase& box = GetParam();
    console.draw_box(box.x1, box.y1, box.x2, box.y2, box.colour);
    // A side that lies off the screen must leave no pixels, not move to the nearest edge: the box
    // from -100 to 1000 shows nothing at all.
    const Frame expected = frame_of([&](int x, int y) { return box.covered.on_edge(x, y) ? box.shown_colour : 0; });
    EXPECT_EQ(first_difference(screen(), expected), "");
}

INSTANTIATE_TEST_SUITE_P(Boxes, DrawBoxTest, ::testing::ValuesIn(box_cases),
                         [](const auto& info) { return info.param.name; });

TEST_F(DrawingTest, OutlineOfOneColumnPastTheBottomDrawsTheColumnDownToTheLastRow) {
    // Left and right sides coincide and row 480 is one past the last, so 480 pixels remain.
    console.draw_box(481, 0, 481, 480, 15);
    EXPECT_EQ(count_colour(screen(), 15), screen_height);
    for (int y = 0; y < screen_height; ++y) ASSERT_EQ(pixel(screen(), 481, y), 15) << "y " << y;
}

TEST_F(DrawingTest, OutlineReachingPastTheBottomHasNoBottomEdge) {
    console.draw_box(300, 470, 310, 480, 14);
    for (int x = 300; x <= 310; ++x) EXPECT_EQ(pixel(screen(), x, 470), 14) << "top edge x " << x;
    for (int y = 470; y <= 479; ++y) {
        EXPECT_EQ(pixel(screen(), 300, y), 14) << "left side y " << y;
        EXPECT_EQ(pixel(screen(), 310, y), 14) << "right side y " << y;
    }
    // The bottom side would be on row 480. Between the two sides the last visible row must stay
    // blank, which shows that the side is cut off and not pulled up to row 479.
    for (int x = 301; x <= 309; ++x) EXPECT_EQ(pixel(screen(), x, 479), 0) << "last row x " << x;
    // The top edge has 11 pixels; each side adds the 9 rows from 471 to 479, as row 470 is already
    // counted.
    EXPECT_EQ(count_colour(screen(), 14), 11 + 2 * 9);
}

TEST_F(DrawingTest, SetPixelSetsOnePixelAndLeavesOutPixelsOffTheScreen) {
    console.set_pixel(0, 0, 3);
    // The colour -1 draws 15 and 0x0109 draws its low byte, 9.
    console.set_pixel(639, 479, -1);
    console.set_pixel(320, 240, 0x0109);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-5000, 9000}}) {
        console.set_pixel(x, y, 12);
    }
    EXPECT_EQ(pixel(screen(), 0, 0), 3);
    EXPECT_EQ(pixel(screen(), 639, 479), 15);
    EXPECT_EQ(pixel(screen(), 320, 240), 9);
    // Exactly the three pixels on the screen have changed. This also catches a write that wraps
    // round: (640, 0) taken as an index of 640 would be the pixel (0, 1).
    EXPECT_EQ(count_colour(screen(), 0), pixel_count - 3);
}

// Stricter than the boxes, which accept -2 and draw it as 15.
TEST_F(DrawingTest, SetPixelRejectsColoursBelowMinusOne) {
    expect_illegal_function_call([&] { console.set_pixel(10, 10, -2); });
    expect_illegal_function_call([&] { console.set_pixel(10, 10, -300); });
    EXPECT_EQ(count_colour(screen(), 0), pixel_count);
}

TEST(DrawingBeforeGraphicsMode, EveryDrawingOperationIsAnIllegalFunctionCall) {
    HeadlessHost host;
    Console console(host, "test");
    // Built by hand because capture_block is itself one of the calls that must fail before
    // graphics mode.
    const SpriteBlock block{1, 1, {7}};
    const std::vector<std::pair<std::string, std::function<void()>>> operations{
        {"set_pixel", [&] { console.set_pixel(1, 1, 2); }},
        {"draw_box", [&] { console.draw_box(1, 1, 5, 5, 2); }},
        {"fill_box", [&] { console.fill_box(1, 1, 5, 5, 2); }},
        {"flood_fill", [&] { console.flood_fill(1, 1, 2); }},
        {"flood_fill with border", [&] { console.flood_fill(1, 1, 2, 4); }},
        {"capture_block", [&] { (void)console.capture_block(0, 0, 4, 4); }},
        {"draw_block", [&] { console.draw_block(0, 0, block); }},
    };
    for (const auto& [name, operation] : operations) {
        // Adds the operation's name to a failure, since they all share the one check below.
        SCOPED_TRACE(name);
        expect_illegal_function_call(operation);
    }
    EXPECT_EQ(count_colour(console.screen(), 0), pixel_count);
}

TEST(ScreenModes, ClearScreenWorksBeforeGraphicsModeAndBothResetTheCursor) {
    HeadlessHost host;
    Console console(host, "test");
    // The cursor has to leave (1, 1) first, or the checks after the clearing would pass without a
    // reset.
    console.locate(7, 9);
    console.print_text("text console", LineEnd::no);
    console.clear_screen();
    EXPECT_EQ(count_colour(console.screen(), 0), pixel_count);
    EXPECT_EQ(console.cursor_row(), 1);
    EXPECT_EQ(console.cursor_column(), 1);

    console.locate(12, 40);
    console.print_text("x", LineEnd::no);
    console.set_graphics_mode();
    EXPECT_EQ(count_colour(console.screen(), 0), pixel_count);
    EXPECT_EQ(console.cursor_row(), 1);
    EXPECT_EQ(console.cursor_column(), 1);

    // Clears once more, now in graphics mode and with each pixel painted beforehand.
    console.fill_box(0, 0, 639, 479, 5);
    console.clear_screen();
    EXPECT_EQ(count_colour(console.screen(), 0), pixel_count);
}

// Reads the host's last frame, not the console's screen: drawing changes the console's frame, and
// polling for a key passes it on to the host.
TEST_F(DrawingTest, DrawingIsShownAtTheNextPoll) {
    console.fill_box(0, 0, 9, 9, 4);
    (void)console.poll_key();
    EXPECT_EQ(pixel(host.last_frame(), 9, 9), 4);
    console.set_pixel(20, 20, 2);
    (void)console.poll_key();
    EXPECT_EQ(pixel(host.last_frame(), 20, 20), 2);
}

TEST_F(DrawingTest, FloodFillWithoutBorderTurnsTheBlankScreenToThePaintColour) {
    // With no border given, the paint colour acts as the border; a blank screen has none of it, so
    // the fill reaches each pixel.
    console.flood_fill(1, 1, 2);
    EXPECT_EQ(count_colour(screen(), 2), pixel_count);
}

TEST_F(DrawingTest, FloodFillStartedOnTheBorderColourOrOffTheScreenChangesNothing) {
    console.draw_box(100, 100, 200, 200, 4);
    // A copy, since screen() would follow the later changes.
    const Frame before = screen();
    // (100, 150) is on the box's left side, which has the border colour 4.
    console.flood_fill(100, 150, 2, 4);
    // No border is given, so paint colour 4 is its own border, and (150, 100) on the top side
    // already has it.
    console.flood_fill(150, 100, 4);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 5}, {5, -1}, {640, 5}, {5, 480}}) {
        console.flood_fill(x, y, 2);
    }
    EXPECT_EQ(screen(), before);
}

TEST_F(DrawingTest, FloodFillOutsideTheFrameOfThePlayScreenStopsAtTheFrame) {
    console.draw_box(94, 64, 546, 416, 10);
    console.flood_fill(50, 50, 8, 10);
    const Rectangle frame{94, 64, 546, 416};
    // The edge must be tested first, because contains() is also true for it.
    const Frame expected = frame_of([&](int x, int y) {
        if (frame.on_edge(x, y)) return 10;
        return frame.contains(x, y) ? 0 : 8;
    });
    EXPECT_EQ(first_difference(screen(), expected), "");
}

TEST_F(DrawingTest, FloodFillWithoutBorderStopsAtThePaintColour) {
    console.draw_box(100, 100, 200, 200, 2);
    console.flood_fill(1, 1, 2);
    EXPECT_EQ(pixel(screen(), 150, 150), 0);
    // The inside runs from 101 to 199 both ways. As no other pixel is still 0, the fill also went
    // all the way round the box.
    EXPECT_EQ(count_colour(screen(), 0), 99 * 99);
}

TEST_F(DrawingTest, FloodFillWithABorderPassesThroughPixelsOfThePaintColour) {
    // A line of the paint colour splits the screen; only the border colour stops the fill.
    console.fill_box(300, 0, 300, 479, 8);
    // Border colour 10 is nowhere on the screen, so the fill must cross the line at x 300 and
    // paint the right part too.
    console.flood_fill(10, 10, 8, 10);
    EXPECT_EQ(count_colour(screen(), 8), pixel_count);
}

TEST_F(DrawingTest, FloodFillFollowsTheRegionAroundCornersAndBackUp) {
    // A U-shaped vessel: the fill starts at the top of the left arm and must come down, across
    // the bottom and up the right arm; nothing leaks out of it.
    console.draw_box(100, 100, 300, 300, 1);
    // The block hangs from the outline's top side. It leaves arms at x 101 to 149 and 251 to 299,
    // joined below it by rows 251 to 299.
    console.fill_box(150, 100, 250, 250, 1);
    console.flood_fill(120, 110, 6, 1);
    EXPECT_EQ(pixel(screen(), 280, 110), 6);   // top of the right arm
    EXPECT_EQ(pixel(screen(), 200, 280), 6);   // bottom of the U
    EXPECT_EQ(pixel(screen(), 200, 200), 1);   // the block in the middle
    EXPECT_EQ(pixel(screen(), 50, 50), 0);     // outside
    // The inside of the outline less the block's 101 columns by 150 rows. Row 100 of the block
    // lies on the outline, so only rows 101 to 250 count: 39601 - 15150 = 24451.
    EXPECT_EQ(count_colour(screen(), 6), 199 * 199 - 101 * 150);
}

// A fill inside an outline that the screen's edges close on one or two sides.
struct EdgeFillCase {
    std::string name;
    Rectangle outline;  // drawn in colour 4, reaching past the screen on the open sides
    int x, y;           // where the fill in colour 2 bounded by 4 starts
    Rectangle painted;  // the region inside the outline, on the screen
};

void PrintTo(const EdgeFillCase& value, std::ostream* out) { *out << value.name; }

struct EdgeFillTest : DrawingTest, ::testing::WithParamInterface<EdgeFillCase> {};

TEST_P(EdgeFillTest, PaintsTheRegionUpToTheEdgeAndNothingBeyondIt) {
    const EdgeFillCase& c = GetParam();
    console.draw_box(c.outline.left, c.outline.top, c.outline.right, c.outline.bottom, 4);
    console.flood_fill(c.x, c.y, 2, 4);
    const Frame expected = frame_of([&](int x, int y) {
        // The outline may run past the screen, but painted is already cut to it, so the two are
        // tested separately.
        if (c.outline.on_edge(x, y)) return 4;
        return c.painted.contains(x, y) ? 2 : 0;
    });
    EXPECT_EQ(first_difference(screen(), expected), "");
}

// The rows of a region at the right edge are followed in memory by the first pixels of the next
// rows, and those at the left edge come after the last pixels of the rows above: neither belongs
// to the region.
INSTANTIATE_TEST_SUITE_P(FloodFill, EdgeFillTest,
                         ::testing::Values(EdgeFillCase{"right_edge", {600, 100, 700, 200}, 620, 150, {601, 101, 639, 199}},
                                           EdgeFillCase{"left_edge", {-10, 100, 40, 200}, 20, 150, {0, 101, 39, 199}},
                                           EdgeFillCase{"bottom_right_corner", {600, 440, 700, 500}, 639, 479, {601, 441, 639, 479}},
                                           EdgeFillCase{"last_row", {100, 470, 300, 500}, 200, 475, {101, 471, 299, 479}},
                                           EdgeFillCase{"top_left_corner", {-10, -10, 40, 30}, 0, 0, {0, 0, 39, 29}}),
                         [](const ::testing::TestParamInfo<EdgeFillCase>& info) { return info.param.name; });

TEST_F(DrawingTest, FloodFillColoursFollowTheColourArgumentRules) {
    console.draw_box(100, 100, 200, 200, 15);
    // The border follows the same rule as the paint: 0x0104 paints 4, and -1 means a border of 15,
    // the colour of the box.
    console.flood_fill(150, 150, 0x0104, -1);
    EXPECT_EQ(count_colour(screen(), 4), 99 * 99);
    console.flood_fill(1, 1, 20);  // paints 15 and stops at the outline of 15
    EXPECT_EQ(pixel(screen(), 1, 1), 15);
    // The outline held: the second fill did not touch the 9801 pixels inside it.
    EXPECT_EQ(count_colour(screen(), 4), 99 * 99);
}

TEST(FrameConversion, EveryColourNumberBecomesItsPaletteColour) {
    Frame frame{};
    // The frame's size is a multiple of 16, so the last 16 pixels also run from colour 0 to 15 and
    // can be checked like the first.
    for (std::size_t index = 0; index < frame.size(); ++index) frame[index] = static_cast<std::uint8_t>(index % 16);
    std::vector<std::uint32_t> pixels(frame.size());
    frame_to_argb(frame, pixels);
    for (std::size_t colour = 0; colour < 16; ++colour) {
        const Rgb& rgb = palette[colour];
        // Opaque alpha in the top byte, then red, green and blue: colour 8, with 85 for each,
        // gives 0xFF555555.
        const std::uint32_t expected =
            0xFF000000u | std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
        EXPECT_EQ(pixels[colour], expected) << "colour " << colour;
        EXPECT_EQ(pixels[frame.size() - 16 + colour], expected) << "colour " << colour;
    }
    // Fixed values, because the loop above takes its expectation from the palette and would not
    // notice a wrong entry there.
    EXPECT_EQ(pixels[8], 0xFF555555u);
    EXPECT_EQ(pixels[14], 0xFFFFFF55u);
}

TEST(FrameConversion, CanvasBytesAreRedGreenBlueAlphaOfTheFixedColours) {
    // The screen's 16 colours as red, green, blue.
    constexpr std::uint8_t expected[16][3] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
        {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
    };
    Frame frame{};
    for (std::size_t index = 0; index < frame.size(); ++index) frame[index] = static_cast<std::uint8_t>(index % 16);
    std::vector<std::uint32_t> pixels(frame.size());
    // The picture has the frame's own size and starts at (0, 0), so nothing is scaled and pixel n
    // of the target shows pixel n of the frame.
    draw_scaled_rows(frame, rgba_palette(), PixelBuffer{pixels.data(), screen_width, screen_height, screen_width},
                     PictureRect{0, 0, screen_width, screen_height}, 0, screen_height);
    std::vector<std::uint8_t> bytes(4 * pixels.size());
    // Looks at the bytes as they lie in memory, so the check is of their order there, whatever the
    // machine's byte order.
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    for (std::size_t colour = 0; colour < 16; ++colour) {
        for (const std::size_t pixel : {colour, frame.size() - 16 + colour}) {
            const std::uint8_t* rgba = &bytes[4 * pixel];
            // Compared as int so that a failure prints numbers instead of characters.
            EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}),
                      (std::vector<int>{expected[colour][0], expected[colour][1], expected[colour][2], 255}))
                << "colour " << colour << " at pixel " << pixel;
        }
    }
}

TEST(FrameConversion, RejectsTooSmallATarget) {
    const Frame frame{};
    // One pixel short is already too small; the conversion must throw, not write past the end.
    std::vector<std::uint32_t> pixels(frame.size() - 1);
    EXPECT_THROW(frame_to_argb(frame, pixels), std::invalid_argument);
}

}  // namespace
}  // namespace console
