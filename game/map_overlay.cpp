// The map overlay: every cell seen in this attempt as a 4 x 4 block in the colour of its tile.

#include "game/game.h"
#include "game/screen_layout.h"
#include "formats/tile_codes.h"

namespace game {

namespace {

inline constexpr int no_block = -1;

int map_block_colour(std::int16_t code) {
    switch (code) {
        case tile::wall: return colour::dark_grey;
        case tile::start: return colour::black;
        case tile::door: return colour::light_green;
        case tile::coin: return colour::yellow;
        case tile::fire: return colour::light_red;
        case tile::trampoline: return colour::magenta;
        case tile::medkit: return colour::light_grey;
        default: return no_block;
    }
}

}  // namespace

// Returns when a key is pressed; the key stays waiting for the next tick.
void Game::map_overlay() {
    using namespace layout;
    console_.fill_box(frame_left, frame_top, frame_right, frame_bottom, colour::black);
    console_.draw_box(map_frame_left, map_frame_top, map_frame_right, map_frame_bottom, colour::light_green);

    const auto draw_map_block = [&](int x, int y, int colour) {
        const int left = map_frame_left + 1 + map_block_pixels * x;
        const int top = map_frame_top + 1 + map_block_pixels * y;
        console_.fill_box(left, top, left + map_block_pixels - 1, top + map_block_pixels - 1, colour);
    };
    for (int x = 0; x < map_size; ++x) {
        for (int y = 0; y < map_size; ++y) {
            if (!visited(x, y)) continue;
            const int colour = map_block_colour(tile(x, y));
            if (colour != no_block) draw_map_block(x, y, colour);
            if (x == figure_.x && y == figure_.y) draw_map_block(x, y, colour::green);
        }
    }
    console_.wait_or_key(0);
}

}  // namespace game
