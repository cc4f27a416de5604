/*
 * Turns frames of one-byte colour numbers into 32-bit pixels through a palette packed at compile
 * time. A frame can be converted one to one into a span, or a band of its rows can be drawn scaled
 * into a larger pixel buffer, with a fast path for whole-number scales. Comparing two frames
 * yields the half-open band of rows that differ, in the form the scaled drawing takes, and that
 * drawing returns the rectangle it covered. Painting the margins around the picture is a separate
 * step. No state is kept between calls.
 */
#include "console/screen/frame_conversion.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "console/screen/palette.h"

namespace console {

namespace {

// The palette packed as opaque 32-bit pixels, red and blue at the given shifts and green between.
constexpr PixelPalette packed_palette(int red_shift, int blue_shift) {
    PixelPalette colours{};
    for (std::size_t index = 0; index < colours.size(); ++index) {
        const Rgb& rgb = palette[index];
        // With shifts 16 and 0, red 0x12, green 0x34 and blue 0x56 pack to 0xFF123456; with shifts
        // 0 and 16 they pack to 0xFF563412.
        colours[index] = 0xFF000000u | static_cast<std::uint32_t>(rgb.red) << red_shift |
                         static_cast<std::uint32_t>(rgb.green) << 8 | static_cast<std::uint32_t>(rgb.blue) << blue_shift;
    }
    return colours;
}

constexpr PixelPalette argb_colours = packed_palette(16, 0);
constexpr PixelPalette rgba_colours = packed_palette(0, 16);

// Colour numbers are 0..15; the mask keeps a stray value inside the table.
std::uint32_t colour_of(const PixelPalette& colours, std::uint8_t index) { return colours[index & 0x0Fu]; }

std::uint32_t* row_of(PixelBuffer target, int y) {
    // The pitch counts pixels, not bytes, because it is added to a 32-bit pixel pointer.
    return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
}

// A whole-number scale: each source row is widened once and copied to the rows below it.
void draw_rows_by_whole_scale(const Frame& frame, const PixelPalette& colours, PixelBuffer target,
                              PictureRect picture, int scale, int first_row, int end_row) {
    for (int row = first_row; row < end_row; ++row) {
        const std::uint8_t* source = frame.data() + static_cast<std::ptrdiff_t>(row) * screen_width;
        std::uint32_t* first = row_of(target, picture.y + row * scale) + picture.x;
        std::uint32_t* out = first;
        if (scale == 1) {
            for (int x = 0; x < screen_width; ++x) out[x] = colour_of(colours, source[x]);
        } else {
            for (int x = 0; x < screen_width; ++x) {
                const std::uint32_t colour = colour_of(colours, source[x]);
                for (int repeat = 0; repeat < scale; ++repeat) *out++ = colour;
            }
        }
        const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t);
        // At scale 3, frame row 2 is widened into picture row 6, then copied to rows 7 and 8.
        for (int copy = 1; copy < scale; ++copy) std::memcpy(row_of(target, picture.y + row * scale + copy) + picture.x, first, row_bytes);
    }
}

}  // namespace

const PixelPalette& argb_palette() { return argb_colours; }

const PixelPalette& rgba_palette() { return rgba_colours; }

void frame_to_argb(const Frame& frame, std::span<std::uint32_t> pixels) {
    if (pixels.size() < frame.size()) throw std::invalid_argument("frame_to_argb: too few pixels for the frame");
    for (std::size_t index = 0; index < frame.size(); ++index) pixels[index] = colour_of(argb_colours, frame[index]);
}

// The picture is not clipped to the target, so the rows drawn must lie inside it.
PictureRect draw_scaled_rows(const Frame& frame, const PixelPalette& colours, PixelBuffer target, PictureRect picture,
                             int first_row, int end_row) {
    first_row = std::clamp(first_row, 0, screen_height);
    // Using first_row as the lower bound turns a reversed band into an empty one, which draws
    // nothing.
    end_row = std::clamp(end_row, first_row, screen_height);
    if (picture.width <= 0 || picture.height <= 0 || first_row == end_row) return {};
    // Both sides must have the same whole scale; a picture stretched in one direction only takes
    // the general path.
    if (picture.width % screen_width == 0 && picture.height == picture.width / screen_width * screen_height) {
        const int scale = picture.width / screen_width;
        draw_rows_by_whole_scale(frame, colours, target, picture, scale, first_row, end_row);
        return {picture.x, picture.y + first_row * scale, picture.width, (end_row - first_row) * scale};
    }
    // Any other size: each pixel of the picture shows the frame's pixel under its top left corner.
    // The picture's rows showing frame rows [first_row, end_row) are those y with
    // first_row <= y * screen_height / height < end_row.
    const auto first_y = static_cast<int>((std::int64_t{first_row} * picture.height + screen_height - 1) / screen_height);
    // Both ends round up by the same formula, so adjacent bands meet without gap or overlap. For a
    // frame 4 rows high drawn 6 high, row 1 starts at (6 + 3) / 4 = 2 and ends at (12 + 3) / 4 =
    // 3. When shrinking, a band may cover no picture row at all.
    const auto end_y = static_cast<int>((std::int64_t{end_row} * picture.height + screen_height - 1) / screen_height);
    for (int y = first_y; y < end_y; ++y) {
        const auto source_row = static_cast<int>(std::int64_t{y} * screen_height / picture.height);
        const std::uint8_t* source = frame.data() + static_cast<std::ptrdiff_t>(source_row) * screen_width;
        std::uint32_t* out = row_of(target, picture.y + y) + picture.x;
        for (int x = 0; x < picture.width; ++x) {
            out[x] = colour_of(colours, source[static_cast<std::int64_t>(x) * screen_width / picture.width]);
        }
    }
    return {picture.x, picture.y + first_y, picture.width, end_y - first_y};
}

void fill_around(PixelBuffer target, PictureRect picture, std::uint32_t colour) {
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* row = row_of(target, y);
        if (y < picture.y || y >= picture.y + picture.height) {
            std::fill(row, row + target.width, colour);
        } else {
            // The clamps keep both margins inside the row when the picture overhangs a side: an x
            // of -5 gives an empty left margin.
            std::fill(row, row + std::clamp(picture.x, 0, target.width), colour);
            std::fill(row + std::clamp(picture.x + picture.width, 0, target.width), row + target.width, colour);
        }
    }
}

RowBand changed_rows(const Frame& before, const Frame& after) {
    const auto row_differs = [&](int row) {
        const std::size_t offset = static_cast<std::size_t>(row) * screen_width;
        return std::memcmp(before.data() + offset, after.data() + offset, screen_width) != 0;
    };
    int first = 0;
    while (first < screen_height && !row_differs(first)) ++first;
    // Equal frames give an empty band, for which draw_scaled_rows returns early.
    if (first == screen_height) return {screen_height, screen_height};
    // Needs no lower bound: row first is known to differ, so the scan stops at first + 1 at the
    // latest.
    int end = screen_height;
    while (!row_differs(end - 1)) --end;
    return {first, end};
}

}  // namespace console
