#pragma once
// Picture files "<name>.obr": two reals, the highest x and y index stored, then one 16-bit colour
// number per pixel with x as the outer index, (0,0), (0,1) ... (width,height). Bytes after the last
// pixel mean nothing and are never read.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/files/binary_file.h"

namespace formats {

// The last index of the game's picture buffer (51 x 51) and of the picture editor's grid (49 x 49).
inline constexpr int picture_buffer_max_index = 50;
inline constexpr int picture_editor_max_index = 48;

// A picture header that has been checked against the room of its reader.
class PictureHeader {
public:
    float width() const { return width_; }    // highest x index, as stored
    float height() const { return height_; }  // highest y index, as stored
    int columns() const { return columns_; }  // pixels read along x: whole part + 1, or 0
    int rows() const { return rows_; }        // pixels read along y

private:
    friend PictureHeader read_picture_header(console::BinaryFile& file, int max_index);
    PictureHeader() = default;
    float width_ = 0;
    float height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
};

// Reads width and height from the start of the file. A size whose pixels would reach beyond
// `max_index` in x or y raises "Subscript out of range"; a negative or NaN size has no pixels.
PictureHeader read_picture_header(console::BinaryFile& file, int max_index);

// Receives each pixel as soon as it is read.
using PixelSink = std::function<void(int x, int y, std::int16_t colour)>;

// Reads the pixels that follow the header, handing each to `sink` in pixel order. Pixels beyond
// the end of the file read as colour 0.
void read_picture_pixels(console::BinaryFile& file, const PictureHeader& header, const PixelSink& sink);

// A rectangle of colour numbers from (0, 0) to (width, height), [x][y].
class Picture {
public:
    Picture() = default;  // no pixels (width and height -1)
    // All pixels 0. Negative sizes give no pixels; sizes above 50 raise "Subscript out of range".
    Picture(int width, int height);

    int width() const { return width_; }  // highest x index
    int height() const { return height_; }
    int columns() const { return width_ + 1; }
    int rows() const { return height_ + 1; }

    // Both raise "Subscript out of range" outside the rectangle.
    std::int16_t pixel(int x, int y) const;
    void set_pixel(int x, int y, std::int16_t colour);

private:
    std::size_t index(int x, int y) const;
    int width_ = -1;
    int height_ = -1;
    std::vector<std::int16_t> pixels_;
};

// Reads a whole picture: the header (checked as by read_picture_header) and its pixels.
Picture read_picture(console::BinaryFile& file, int max_index);

// Writes width and height as reals and the pixels in pixel order from the start of the file;
// the bytes of a longer file after them stay.
void write_picture(console::BinaryFile& file, const Picture& picture);
// The same bytes, in memory.
std::string picture_bytes(const Picture& picture);

}  // namespace formats
