/*
 * Turns picture files into a Picture and back. The header is read and checked first, and its
 * counts then drive the pixel loop, which hands each colour to a sink; read_picture uses a sink
 * that fills a Picture. Reading and writing both take x as the outer index, and the two writers
 * share one template.
 */
#include "formats/picture_file.h"

#include <algorithm>

#include "console/errors/errors.h"
#include "console/files/value_bytes.h"
#include "formats/grid_extent.h"

namespace formats {

PictureHeader read_picture_header(console::BinaryFile& file, int max_index) {
    return file.reading([&] {
        PictureHeader header;
        header.width_ = file.read_value<float>();
        header.height_ = file.read_value<float>();
        header.columns_ = index_count(header.width_, max_index);
        header.rows_ = index_count(header.height_, max_index);
        return header;
    });
}

// Carries on from the file's current position, so it has to follow read_picture_header on the same
// file.
void read_picture_pixels(console::BinaryFile& file, const PictureHeader& header, const PixelSink& sink) {
    file.reading([&] {
        for (int x = 0; x < header.columns(); ++x) {
            for (int y = 0; y < header.rows(); ++y) sink(x, y, file.read_value<std::int16_t>());
        }
    });
}

// Sizes below 0 become -1, which makes columns() or rows() 0. The limit is checked before the
// allocation, so that never exceeds 51 * 51 pixels.
Picture::Picture(int width, int height) : width_(std::max(width, -1)), height_(std::max(height, -1)) {
    if (width_ > picture_buffer_max_index || height_ > picture_buffer_max_index) {
        console::raise(console::message::subscript_out_of_range);
    }
    pixels_.assign(static_cast<std::size_t>(columns()) * static_cast<std::size_t>(rows()), 0);
}

std::size_t Picture::index(int x, int y) const {
    // Each axis is checked by itself: with 3 columns of 2 rows, (0, 2) would otherwise land on
    // slot 2, which belongs to (1, 0).
    if (x < 0 || x > width_ || y < 0 || y > height_) console::raise(console::message::subscript_out_of_range);
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(rows()) + static_cast<std::size_t>(y);
}

std::int16_t Picture::pixel(int x, int y) const { return pixels_[index(x, y)]; }

void Picture::set_pixel(int x, int y, std::int16_t colour) { pixels_[index(x, y)] = colour; }

Picture read_picture(console::BinaryFile& file, int max_index) {
    const PictureHeader header = read_picture_header(file, max_index);
    // Built from the counts, not the stored reals: a width of 2.5 gives 3 columns and a picture
    // width of 2, and NaN gives 0 columns and -1.
    Picture picture(header.columns() - 1, header.rows() - 1);
    read_picture_pixels(file, header, [&picture](int x, int y, std::int16_t colour) { picture.set_pixel(x, y, colour); });
    return picture;
}

namespace {

template <typename File>
void put_picture(File& file, const Picture& picture) {
    file.reserve(8 + 2LL * picture.columns() * picture.rows());
    file.write_value(static_cast<float>(picture.width()));
    file.write_value(static_cast<float>(picture.height()));
    for (int x = 0; x < picture.columns(); ++x) {
        for (int y = 0; y < picture.rows(); ++y) file.write_value(picture.pixel(x, y));
    }
}

}  // namespace

void write_picture(console::BinaryFile& file, const Picture& picture) { put_picture(file, picture); }

std::string picture_bytes(const Picture& picture) {
    console::ValueBuffer buffer;
    put_picture(buffer, picture);
    return buffer.bytes();
}

}  // namespace formats
