#pragma once
// The text form of a picture: one line per pixel row, the top row first, one hexadecimal digit
// (0 to 9, A to F, either case) per pixel giving its colour number. All rows are equally long.
// Tiles are 10 x 10, the figures and the life icon 25 x 25.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The largest picture the game's picture buffer holds: indices 0 to 50.
inline constexpr int picture_side_limit = 51;

struct PictureSource {
    int columns = 0;
    int rows = 0;
    std::vector<std::int16_t> pixels;  // colour numbers, row by row from the top left

    std::int16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * columns + x)]; }
};

// Raises SourceError naming the line and column of the first fault.
PictureSource parse_picture(std::string_view text);

// The source text of a picture. Raises std::invalid_argument for a colour number outside 0 to 15.
std::string format_picture(const PictureSource& picture);

}  // namespace tools
