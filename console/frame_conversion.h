#pragma once
// Turns the console's indexed frame into 32-bit pixels for a display or an image file.

#include <cstdint>
#include <span>

#include "console/host.h"

namespace console {

// Each pixel as 0xAARRGGBB with alpha 0xFF, in the console's palette, row by row. `pixels` must
// hold at least screen_width * screen_height values; raises std::invalid_argument otherwise.
void frame_to_argb(const Frame& frame, std::span<std::uint32_t> pixels);

// Each pixel as the four bytes red, green, blue and alpha (0xFF), as a browser's canvas holds
// them. `bytes` must hold at least 4 * screen_width * screen_height values; raises
// std::invalid_argument otherwise.
void frame_to_rgba(const Frame& frame, std::span<std::uint8_t> bytes);

}  // namespace console
