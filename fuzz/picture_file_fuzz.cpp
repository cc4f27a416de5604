// Picture files from anywhere: the streaming reader must hand over only pixels that fit the
// destination, in pixel order, and what the picture editor reads must survive a save.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/errors/errors.h"
#include "formats/picture_file.h"
#include "fuzz/fuzz_input_file.h"

namespace {

const fuzz::InputFile& input() {
    static const fuzz::InputFile file("picture_file_fuzz_input");
    return file;
}

const fuzz::InputFile& saved() {
    static const fuzz::InputFile file("picture_file_fuzz_saved");
    return file;
}

// As the game's sprite loading reads: into a 51 x 51 buffer, pixel by pixel.
void stream_into_buffer() {
    constexpr int size = formats::picture_buffer_max_index + 1;
    std::array<std::array<std::int16_t, size>, size> buffer{};
    console::BinaryFile file = console::open_binary(input().name());
    const formats::PictureHeader header = formats::read_picture_header(file, formats::picture_buffer_max_index);
    if (header.columns() < 0 || header.columns() > size || header.rows() < 0 || header.rows() > size) {
        fuzz::fail("header passed with a size beyond the buffer");
    }
    int next_x = 0;
    int next_y = 0;
    long pixels = 0;
    formats::read_picture_pixels(file, header, [&](int x, int y, std::int16_t colour) {
        if (x != next_x || y != next_y) fuzz::fail("pixel out of pixel order");
        if (x < 0 || x >= size || y < 0 || y >= size) fuzz::fail("pixel outside the buffer");
        buffer[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = colour;
        ++pixels;
        if (++next_y == header.rows()) {
            next_y = 0;
            ++next_x;
        }
    });
    if (pixels != static_cast<long>(header.columns()) * header.rows()) fuzz::fail("pixel count differs from the header");
}

formats::Picture read_for_editor(const fuzz::InputFile& from) {
    console::BinaryFile file = console::open_binary(from.name());
    return formats::read_picture(file, formats::picture_editor_max_index);
}

void editor_round_trip() {
    std::optional<formats::Picture> read;
    try {
        read = read_for_editor(input());
    } catch (const console::FatalError&) {
        return;  // a size beyond the editor's grid is rejected; that is the expected outcome
    }
    const formats::Picture& picture = *read;
    saved().hold(nullptr, 0);
    {
        console::BinaryFile file = console::open_binary(saved().name());
        formats::write_picture(file, picture);
        file.close_file();  // a binary file's writes take the file's place at its close
    }
    const formats::Picture again = read_for_editor(saved());
    if (again.columns() != picture.columns() || again.rows() != picture.rows()) fuzz::fail("picture size changed by a save");
    for (int x = 0; x < picture.columns(); ++x) {
        for (int y = 0; y < picture.rows(); ++y) {
            if (again.pixel(x, y) != picture.pixel(x, y)) fuzz::fail("pixel changed by a save");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input().hold(data, size);
    try {
        stream_into_buffer();
    } catch (const console::FatalError&) {
        // A size beyond the buffer is rejected; that is the expected outcome.
    }
    editor_round_trip();
    return 0;
}
