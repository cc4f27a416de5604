// The frame as pixels on a display: its place in an output of any size, and the one-pass
// conversion of colour numbers into scaled pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/screen/frame_conversion.h"
#include "console/screen/frame_layout.h"
#include "console/screen/palette.h"

namespace console {
namespace {

TEST(WindowScale, LargestWholeScaleThatFits) {
    const struct {
        // The scale is the smaller of width / 640 and height / 480, rounded down, but at least 1:
        // 3840 x 2100 gives 6 across and 4 down, so 4. The 800 x 400 and 0 x 0 rows hold the lower
        // bound.
        int width, height, scale;
    } cases[] = {
        {640, 480, 1}, {1024, 768, 1}, {1279, 1000, 1}, {1280, 960, 2}, {1920, 1040, 2},
        {2560, 1400, 2}, {3840, 2100, 4}, {800, 400, 1}, {320, 240, 1}, {0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window_scale(c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
}

TEST(Letterbox, WholeScaleCentredOrShrunkToFit) {
    const struct {
        int width, height;
        // The picture takes the largest whole scale that fits and halves the bars: 1920 x 1080
        // allows scale 2, so x is (1920 - 1280) / 2 = 320 and y is (1080 - 960) / 2 = 60. An
        // output too small for 640 x 480 gets 320 x 240, and one without width gets an empty
        // rectangle.
        PictureRect picture;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {320, 60, 1280, 960}},
        {1000, 1000, {180, 260, 640, 480}},
        {2000, 700, {680, 110, 640, 480}},
        {320, 480, {0, 120, 320, 240}},
        {640, 240, {160, 0, 320, 240}},
        {0, 480, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(letterbox(c.width, c.height), c.picture) << c.width << " x " << c.height;
    }
}

TEST(FramePoint, AnOutputPointGivesTheFramePixelShownThere) {
    const PictureRect doubled{320, 60, 1280, 960};  // a 1920 x 1080 output at scale 2
    const PictureRect halved{0, 120, 320, 240};
    const struct {
        PictureRect picture;
        double x, y;
        // The expected pixel is the offset into the picture divided by the scale and rounded down,
        // then held within the frame: 321.9 is 1.9 / 2, column 0, while 1919 lies past the right
        // edge and gives 639. An empty picture must give {0, 0}, since it has no scale to divide
        // by.
        FramePoint pixel;
    } cases[] = {
        {doubled, 320, 60, {0, 0}},
        {doubled, 321.9, 61.5, {0, 0}},
        {doubled, 322, 62, {1, 1}},
        {doubled, 320 + 2 * 235 + 1, 60 + 2 * 125, {235, 125}},
        {doubled, 1599, 1019, {639, 479}},
        {doubled, 10, 5, {0, 0}},           // on the bars: the nearest edge pixel
        {doubled, 1919, 500, {639, 220}},
        {doubled, -40, 2000, {0, 479}},     // beyond the output, in a drag
        {halved, 100, 120, {200, 0}},
        {halved, 319, 359, {638, 478}},
        {{0, 0, 0, 0}, 5, 5, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame_point(c.picture, c.x, c.y), c.pixel) << c.x << ", " << c.y;
    }
}

// The palette's colours as 0xRRGGBB, from the fixed table of the screen's colours.
std::uint32_t rgb_of(int index) {
    const Rgb& rgb = palette[static_cast<std::size_t>(index)];
    // The top byte is set to 0xFF, so results compare directly with the whole 32-bit pixels drawn
    // through argb_palette().
    return 0xFF000000u | std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
}

// A frame in which every pixel's colour depends on its place, so that a pixel taken from the
// wrong row or column shows.
Frame patterned_frame() {
    Frame frame{};
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            // One step right adds 7 and one step down adds 3, modulo 16, so direct neighbours
            // always differ, and every value stays within colours 0 to 15.
            frame[static_cast<std::size_t>(y * screen_width + x)] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
        }
    }
    return frame;
}

int colour_number(const Frame& frame, int x, int y) { return frame[static_cast<std::size_t>(y * screen_width + x)]; }

// The top byte is 0x12, while rgb_of always gives 0xFF there, so the marker can't be mistaken for
// a drawn colour.
constexpr std::uint32_t untouched = 0x12345678;

// A pixel buffer with room to the right of each row (pitch above width), filled with a marker.
struct Canvas {
    // pitch() reads the member width while pixels is being built, so width must stay declared
    // before pixels: members are initialised in declaration order.
    Canvas(int width, int height) : width(width), height(height), pixels(static_cast<std::size_t>(pitch() * height), untouched) {}
    int pitch() const { return width + 13; }
    // The buffer points into pixels, so use it only while this canvas lives. The pitch counts
    // pixels, not bytes.
    PixelBuffer buffer() { return {pixels.data(), width, height, pitch()}; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * pitch() + x)]; }
    int width, height;
    std::vector<std::uint32_t> pixels;
};

TEST(ScaledFrame, EachFramePixelBecomesASquareOfTheScale) {
    const Frame frame = patterned_frame();
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Canvas canvas(screen_width * scale + 40, screen_height * scale + 20);
        const PictureRect picture{20, 10, screen_width * scale, screen_height * scale};
        const PictureRect changed = draw_scaled_rows(frame, argb_palette(), canvas.buffer(), picture, 0, screen_height);
        EXPECT_EQ(changed, picture);
        int wrong = 0;
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
                const bool inside = x >= 20 && x < 20 + picture.width && y >= 10 && y < 10 + picture.height;
                // The frame position is worked out only inside the picture, so the offsets are
                // never negative. At scale 3, columns 20 to 22 all show frame column 0 and column
                // 23 shows column 1.
                const std::uint32_t expected =
                    inside ? rgb_of(colour_number(frame, (x - 20) / scale, (y - 10) / scale)) : untouched;
                // Only mismatches are counted, and only the first four are reported one by one;
                // the check after the loops still fails on the total.
                if (canvas.at(x, y) != expected && ++wrong < 5) ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ScaledFrame, OnlyTheRowsAskedForAreDrawn) {
    const Frame frame = patterned_frame();
    Canvas canvas(1920, 1440);
    const PictureRect picture{0, 0, 1920, 1440};
    const PictureRect changed = draw_scaled_rows(frame, argb_palette(), canvas.buffer(), picture, 100, 116);
    // The scale is 1920 / 640 = 3 and the end row is exclusive: frame rows 100 to 115 fill picture
    // rows 300 to 347, which is 48 rows. The checks below look at both sides of each edge.
    EXPECT_EQ(changed, (PictureRect{0, 300, 1920, 48}));
    EXPECT_EQ(canvas.at(5, 299), untouched);
    EXPECT_EQ(canvas.at(5, 300), rgb_of(colour_number(frame, 1, 100)));
    EXPECT_EQ(canvas.at(1919, 347), rgb_of(colour_number(frame, 639, 115)));
    EXPECT_EQ(canvas.at(5, 348), untouched);
}

TEST(ScaledFrame, AnOutputSmallerThanTheScreenShowsEveryOtherPixel) {
    const Frame frame = patterned_frame();
    Canvas canvas(320, 240);
    const PictureRect changed = draw_scaled_rows(frame, argb_palette(), canvas.buffer(), {0, 0, 320, 240}, 0, screen_height);
    EXPECT_EQ(changed, (PictureRect{0, 0, 320, 240}));
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {159, 120}, {319, 239}}) {
        EXPECT_EQ(canvas.at(x, y), rgb_of(colour_number(frame, 2 * x, 2 * y))) << x << ", " << y;
    }
    // Frame rows 100 and 101 both land on picture row 50.
    Canvas band(320, 240);
    // At half size, picture row 50 shows frame row 100, which is outside the band. Of rows 101 to
    // 103 only 102 is shown, on row 51, so one row changes.
    EXPECT_EQ(draw_scaled_rows(frame, argb_palette(), band.buffer(), {0, 0, 320, 240}, 101, 104),
              (PictureRect{0, 51, 320, 1}));
}

TEST(ScaledFrame, AStrayColourNumberStaysInsideThePalette) {
    Frame frame{};
    // 0x1F is 31, beyond the sixteen colours; its low four bits are 15, the colour expected below.
    frame[0] = 0x1F;
    Canvas canvas(640, 480);
    draw_scaled_rows(frame, argb_palette(), canvas.buffer(), {0, 0, 640, 480}, 0, 1);
    EXPECT_EQ(canvas.at(0, 0), rgb_of(15));
}

TEST(ScaledFrame, WhatLiesAroundThePictureIsFilled) {
    Canvas canvas(10, 8);
    // The picture covers columns 3 to 6 and rows 2 to 4, leaving a border on all four sides, so a
    // side that is missed shows up.
    fill_around(canvas.buffer(), {3, 2, 4, 3}, 0xFF000000u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            EXPECT_EQ(canvas.at(x, y), inside ? untouched : 0xFF000000u) << x << ", " << y;
        }
    }
    EXPECT_EQ(canvas.at(10, 0), untouched);  // past the row's width, inside its pitch
}

TEST(ChangedRows, FromTheFirstToTheLastRowThatDiffers) {
    const struct {
        std::vector<std::pair<int, int>> changed;  // pixels (x, y) that differ
        // The band runs from first up to but not including end, whatever order the pixels come in:
        // changes in rows 300, 120 and 200 give 120 to 301. Equal frames give first and end both
        // at screen_height, which counts as empty.
        int first, end;
    } cases[] = {
        {{}, screen_height, screen_height},
        {{{639, 7}}, 7, 8},
        {{{0, 0}, {639, 479}}, 0, 480},
        {{{5, 300}, {6, 120}, {7, 200}}, 120, 301},
    };
    for (const auto& c : cases) {
        const Frame before = patterned_frame();
        Frame after = before;
        // Flipping the lowest bit always changes the pixel and keeps it within 0 to 15.
        for (const auto& [x, y] : c.changed) after[static_cast<std::size_t>(y * screen_width + x)] ^= 1;
        const RowBand band = changed_rows(before, after);
        EXPECT_EQ(band.first, c.first);
        EXPECT_EQ(band.end, c.end);
        EXPECT_EQ(band.empty(), c.changed.empty());
    }
}

}  // namespace
}  // namespace console
