#pragma once

#include <cstdint>
#include <vector>

namespace console {

// A captured rectangle of screen pixels, drawn back as an opaque copy.
struct SpriteBlock {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour numbers, row by row
};

}  // namespace console
