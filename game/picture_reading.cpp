/*
 * Reads a picture's two header values, then its 16-bit pixels column by column, and refuses a
 * header above map_size - 1 before any pixel is stored.
 */
#include "game/picture_reading.h"

#include "console/binary_file.h"
#include "console/errors.h"

namespace game {

Picture read_picture(std::string_view file_name) {
    Picture picture;
    console::BinaryFile file = console::open_binary(file_name);
    picture.width = file.read_value<float>();
    picture.height = file.read_value<float>();
    if (picture.width > static_cast<float>(map_size - 1) || picture.height > static_cast<float>(map_size - 1)) {
        console::raise(console::message::subscript_out_of_range);
    }
    // Both bounds are inclusive and may hold fractions: a width of 9.5 reads x = 0 to 9 and leaves
    // columns at 10.
    for (int x = 0; static_cast<float>(x) <= picture.width; ++x) {
        for (int y = 0; static_cast<float>(y) <= picture.height; ++y) {
            picture.pixels[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = file.read_value<std::int16_t>();
            picture.rows = y + 1;
        }
        picture.columns = x + 1;
    }
    file.close_file();
    return picture;
}

}  // namespace game
