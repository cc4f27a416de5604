#pragma once
// Turns the console's indexed frame into 32-bit pixels for a display or an image file: as it is,
// or scaled into a rectangle of a larger (or smaller) pixel buffer in one pass.

#include <array>
#include <cstdint>
#include <span>

#include "console/screen/frame_layout.h"
#include "console/host.h"

namespace console {

// The 16 colours as 32-bit pixels of some display format.
using PixelPalette = std::array<std::uint32_t, 16>;

// The palette as 0xAARRGGBB with alpha 0xFF.
const PixelPalette& argb_palette();

// The palette as the four bytes red, green, blue and alpha (0xFF) in memory, as a browser's canvas
// holds its pixels, on a little-endian machine (0xAABBGGRR).
const PixelPalette& rgba_palette();

// Each pixel as 0xAARRGGBB with alpha 0xFF, in the console's palette, row by row. `pixels` must
// hold at least screen_width * screen_height values; raises std::invalid_argument otherwise.
void frame_to_argb(const Frame& frame, std::span<std::uint32_t> pixels);

// A buffer of 32-bit pixels: `pitch` pixels from the start of one row to the next.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// The rows from `first_row` up to (not including) `end_row` of the frame, drawn into `picture`
// (which must lie inside `target`) scaled by nearest neighbour, in the colours of `colours`.
// Returns the rectangle of `target` that changed.
PictureRect draw_scaled_rows(const Frame& frame, const PixelPalette& colours, PixelBuffer target, PictureRect picture,
                             int first_row, int end_row);

// Fills what lies outside `picture` in `target` with `colour`.
void fill_around(PixelBuffer target, PictureRect picture, std::uint32_t colour);

// The first row that differs between two frames and the row after the last one that does; both
// screen_height when the frames are equal.
struct RowBand {
    int first = 0;
    int end = 0;
    bool empty() const { return first >= end; }
};
RowBand changed_rows(const Frame& before, const Frame& after);

}  // namespace console
