// Sprite loading: each picture file is drawn magnified into the top-left corner of the screen and
// a fixed square of the screen is captured as a sprite block. Nothing is cleared between pictures,
// so a picture smaller than its square leaves what the screen held there in the block.

#include <algorithm>
#include <array>
#include <string_view>

#include "console/files/numbers.h"
#include "game/game.h"
#include "formats/picture_file.h"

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

std::vector<std::string> picture_file_names() {
    std::vector<std::string> names;
    for (const SpriteRow& row : sprite_rows) {
        if (std::find(names.begin(), names.end(), row.file_name) == names.end()) names.emplace_back(row.file_name);
    }
    return names;
}

void Game::load_sprites() {
    for (const SpriteRow& row : sprite_rows) {
        console::BinaryFile file = console::open_binary(row.file_name);
        const formats::PictureHeader header =
            formats::read_picture_header(file, formats::picture_buffer_max_index);
        const int m = row.magnification;
        // The mirrored figure lands one picture column further right than a plain reflection
        // would: source column x goes to 2 * (width + 1) - 2x. With a fraction in the width each
        // corner of the box is rounded on its own, so the box may be one column wider or narrower.
        const double mirror_right = m * (static_cast<double>(header.width()) + 1);
        formats::read_picture_pixels(file, header, [&](int x, int y, std::int16_t colour) {
            if (m == 1) {
                console_.set_pixel(x, y, colour);
                return;
            }
            const double left = row.mirrored ? mirror_right - m * x : m * x;
            const int top = m * y;
            console_.fill_box(console::round_to_integer(left), top, console::round_to_integer(left + m - 1),
                              top + m - 1, colour);
        });
        sprites_.*row.block = console_.capture_block(0, 0, row.capture_size - 1, row.capture_size - 1);
        file.close_file();
    }
}

}  // namespace game
