// Sprite blocks: a captured rectangle of screen pixels, drawn back as an opaque copy. A block is
// drawn only when it lies wholly on the screen.
#include <algorithm>
#include <cstring>
#include <utility>

#include "console/console.h"

namespace console {

namespace {

// Takes long long so that draw_block can test a far edge that would not fit in an int.
bool on_screen(long long x, long long y) { return x >= 0 && x < screen_width && y >= 0 && y < screen_height; }

}  // namespace

SpriteBlock Console::capture_block(int x1, int y1, int x2, int y2) const {
    require_graphics_mode();
    // The corners may come in either order. Once sorted, (x1, y1) is the top left, so testing two
    // corners covers the whole rectangle.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A rectangle that reaches off the screen has no pixels there to copy.
    if (!on_screen(x1, y1) || !on_screen(x2, y2)) raise(message::illegal_function_call);
    SpriteBlock block;
    // Both corners belong to the block: columns 10 to 12 make a width of 3, and equal corners make
    // one pixel.
    block.width = x2 - x1 + 1;
    block.height = y2 - y1 + 1;
    block.pixels.resize(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height));
    const auto row_bytes = static_cast<std::size_t>(block.width);
    for (int row = 0; row < block.height; ++row) {
        // Block rows are packed end to end while screen rows lie screen_width apart, so each row
        // is copied separately.
        std::memcpy(block.pixels.data() + static_cast<std::size_t>(row) * row_bytes,
                    screen_.data() + static_cast<std::size_t>(y1 + row) * screen_width + static_cast<std::size_t>(x1),
                    row_bytes);
    }
    return block;
}

void Console::draw_block(int x, int y, const SpriteBlock& block) {
    require_graphics_mode();
    // The block's fields are public and can disagree; a pixel count that matches its size keeps
    // the copy below within the vector.
    const bool well_formed = block.width >= 1 && block.height >= 1 &&
                             block.pixels.size() == static_cast<std::size_t>(block.width) *
                                                        static_cast<std::size_t>(block.height);
    if (!well_formed) raise(message::illegal_function_call);
    // Widened before adding, since a large x plus the width could overflow an int.
    const long long right = static_cast<long long>(x) + block.width - 1;
    const long long bottom = static_cast<long long>(y) + block.height - 1;
    // Tested before the first row is copied, so a rejected block leaves the screen unchanged.
    if (!on_screen(x, y) || !on_screen(right, bottom)) raise(message::illegal_function_call);
    const auto row_bytes = static_cast<std::size_t>(block.width);
    for (int row = 0; row < block.height; ++row) {
        std::memcpy(screen_.data() + static_cast<std::size_t>(y + row) * screen_width + static_cast<std::size_t>(x),
                    block.pixels.data() + static_cast<std::size_t>(row) * row_bytes, row_bytes);
    }
    // Both edges are inclusive and already known to be on the screen, so narrowing them to int
    // loses nothing.
    text_cells_.cover(x, y, static_cast<int>(right), static_cast<int>(bottom));
    screen_changed_ = true;
}

}  // namespace console
