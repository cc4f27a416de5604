#pragma once
// Reading a picture file for the sprite loading.

#include <cstdint>
#include <string_view>

#include "game/game.h"

namespace game {

struct Picture {
    float width = 0;   // highest x index as stored
    float height = 0;  // highest y index as stored
    int columns = 0;   // pixels read per row and column: 0 .. whole part of the header value
    int rows = 0;
    CellMap pixels{};  // [x][y]
    int pixel(int x, int y) const { return pixels[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]; }
};

Picture read_picture(std::string_view file_name);

}  // namespace game
