#pragma once
// Turns the console's indexed frame into 32-bit pixels for a display or an image file.

#include <cstdint>
#include <span>

#include "console/host.h"

namespace console {

// Each pixel as 0xAARRGGBB with alpha 0xFF, in the console's palette, row by row. `pixels` must
// hold at least screen_width * screen_height values; raises std::invalid_argument otherwise.
void frame_to_argb(const Frame& frame, std::span<std::uint32_t> pixels);

}  // namespace console
