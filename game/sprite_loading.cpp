// Sprite loading: each picture file is drawn magnified into the top-left corner of the screen and
// a fixed square of the screen is captured as a sprite block. Nothing is cleared between pictures,
// so a picture smaller than its square leaves what the screen held there in the block.

#include <array>
#include <string_view>

#include "console/numbers.h"
#include "game/game.h"
#include "game/picture_reading.h"

namespace game {

namespace {

struct SpriteRow {
    std::string_view file_name;
    console::SpriteBlock SpriteSet::*block;
    int magnification;
    bool mirrored;
    int capture_size;
};

inline constexpr int tile_capture = 50;
inline constexpr int icon_capture = 25;

inline constexpr std::array<SpriteRow, 11> sprite_rows{{
    {"zed.obr", &SpriteSet::wall, 5, false, tile_capture},
    {"cil.obr", &SpriteSet::door, 5, false, tile_capture},
    {"bod.obr", &SpriteSet::coin, 5, false, tile_capture},
    {"ohen.obr", &SpriteSet::fire, 5, false, tile_capture},
    {"hop.obr", &SpriteSet::trampoline, 5, false, tile_capture},
    {"hopz.obr", &SpriteSet::pressed_trampoline, 5, false, tile_capture},
    {"lek.obr", &SpriteSet::medkit, 5, false, tile_capture},
    {"man.obr", &SpriteSet::figure_front, 2, false, tile_capture},
    {"man1.obr", &SpriteSet::figure_right, 2, false, tile_capture},
    {"man1.obr", &SpriteSet::figure_left, 2, true, tile_capture},
    {"ziv.obr", &SpriteSet::life_icon, 1, false, icon_capture},
}};

}  // namespace

void Game::load_sprites() {
    for (const SpriteRow& row : sprite_rows) {
        const Picture picture = read_picture(row.file_name);
        for (int x = 0; x < picture.columns; ++x) {
            for (int y = 0; y < picture.rows; ++y) {
                const int colour = picture.pixel(x, y);
                if (row.magnification == 1) {
                    console_.set_pixel(x, y, colour);
                    continue;
                }
                const int m = row.magnification;
                // The mirrored figure lands one picture column further right than a plain
                // reflection would: source column x goes to 2 * (width + 1) - 2x.
                const int left = row.mirrored
                                     ? console::round_to_integer(m * (static_cast<double>(picture.width) + 1) - m * x)
                                     : m * x;
                const int top = m * y;
                console_.fill_box(left, top, left + m - 1, top + m - 1, colour);
            }
        }
        sprites_.*row.block = console_.capture_block(0, 0, row.capture_size - 1, row.capture_size - 1);
    }
}

}  // namespace game
