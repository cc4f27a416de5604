/*
 * Converts colour numbers to pixels by table lookup, from two tables that are worked out at
 * compile time from the shared palette. Both functions check the size of the target before they
 * write, so a target that is too small is left unchanged, and elements past the frame's end are
 * not touched.
 */
#include "console/frame_conversion.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "console/palette.h"

namespace console {

namespace {

constexpr std::array<std::uint32_t, 16> argb_palette = [] {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t index = 0; index < colours.size(); ++index) {
        const Rgb& rgb = palette[index];
        // Red 0xAA, green 0x55 and blue 0x00 give 0xFFAA5500.
        colours[index] = 0xFF000000u | static_cast<std::uint32_t>(rgb.red) << 16 |
                         static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
    }
    return colours;
}();

// Kept as separate bytes, not packed words, so that red comes first in memory whatever the
// machine's byte order.
constexpr std::array<std::array<std::uint8_t, 4>, 16> rgba_palette = [] {
    std::array<std::array<std::uint8_t, 4>, 16> colours{};
    for (std::size_t index = 0; index < colours.size(); ++index) {
        colours[index] = {palette[index].red, palette[index].green, palette[index].blue, 0xFF};
    }
    return colours;
}();

}  // namespace

void frame_to_argb(const Frame& frame, std::span<std::uint32_t> pixels) {
    if (pixels.size() < frame.size()) throw std::invalid_argument("frame_to_argb: too few pixels for the frame");
    for (std::size_t index = 0; index < frame.size(); ++index) {
        // Colour numbers are 0..15; the mask keeps a stray value inside the table.
        pixels[index] = argb_palette[frame[index] & 0x0Fu];
    }
}

void frame_to_rgba(const Frame& frame, std::span<std::uint8_t> bytes) {
    if (bytes.size() < 4 * frame.size()) throw std::invalid_argument("frame_to_rgba: too few bytes for the frame");
    for (std::size_t index = 0; index < frame.size(); ++index) {
        // Pixel 2 fills bytes 8 to 11. The mask keeps the index within the 16 entries.
        std::copy_n(rgba_palette[frame[index] & 0x0Fu].begin(), 4, bytes.begin() + static_cast<std::ptrdiff_t>(4 * index));
    }
}

}  // namespace console
