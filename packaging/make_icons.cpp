// kvicons: renders the desktop icons of the three programs, 48 x 48 RGBA PNG files, from the
// compiled bundled pictures, each picture pixel as a 2 x 2 square in the palette's colour:
//   kvaplin.png  the figure (man.obr), its black pixels transparent;
//   kvedit.png   four tiles of a level (wall, coin, door, fire) in a 2 x 2 grid;
//   obredit.png  the life icon (ziv.obr), its black pixels transparent.
// With a SIZE it renders only the game's icon, SIZE x SIZE pixels (kvaplin-SIZE.png, for the web
// edition's app manifest), each picture pixel as large a square as fits, the figure centred.
// Usage: kvicons CONTENT-DIR OUTPUT-DIR [SIZE]
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/compression/png_image.h"
#include "console/files/binary_file.h"
#include "console/files/whole_file.h"
#include "console/errors/errors.h"
#include "console/files/whole_file.h"
#include "console/screen/palette.h"
#include "formats/picture_file.h"

namespace tools {
namespace {

constexpr int desktop_icon_size = 48;
constexpr int desktop_magnification = 2;

struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

class Icon {
public:
    explicit Icon(int size = desktop_icon_size) : size_(size), pixels_(static_cast<std::size_t>(size * size)) {}
    int size() const { return size_; }
    void set(int x, int y, Rgba colour) {
        if (x < 0 || x >= size_ || y < 0 || y >= size_) return;
        pixels_[static_cast<std::size_t>(y * size_ + x)] = colour;
    }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * size_ + x)]; }

private:
    int size_;
    std::vector<Rgba> pixels_;
};

formats::Picture load(const std::filesystem::path& content, std::string_view name) {
    const std::filesystem::path path = content / name;
    if (!std::filesystem::is_regular_file(path)) throw std::runtime_error(path.string() + " is missing");
    console::BinaryFile file = console::open_binary(path.string());
    formats::Picture picture = formats::read_picture(file, formats::picture_buffer_max_index);
    file.close_file();
    return picture;
}

// Draws `picture` with its top-left corner at (left, top), each pixel a square of `magnification`;
// colour 0 stays transparent when `black_is_clear`.
void draw(Icon& icon, const formats::Picture& picture, int left, int top, bool black_is_clear,
          int magnification = desktop_magnification) {
    for (int x = 0; x < picture.columns(); ++x) {
        for (int y = 0; y < picture.rows(); ++y) {
            const int number = picture.pixel(x, y);
            if (number < 0 || number > 15) throw std::runtime_error("colour number outside 0 to 15");
            if (number == 0 && black_is_clear) continue;
            const console::Rgb rgb = console::palette[static_cast<std::size_t>(number)];
            for (int dx = 0; dx < magnification; ++dx) {
                for (int dy = 0; dy < magnification; ++dy) {
                    icon.set(left + magnification * x + dx, top + magnification * y + dy,
                             {rgb.red, rgb.green, rgb.blue, 255});
                }
            }
        }
    }
}

void save_png(const Icon& icon, const std::filesystem::path& path) {
    std::vector<std::uint8_t> pixels;
    const int size = icon.size();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba& p = icon.at(x, y);
            pixels.insert(pixels.end(), {p.red, p.green, p.blue, p.alpha});
        }
    }
    console::files::write_whole_file(path, console::compression::png_image(size, size, console::compression::PngChannels::rgba, pixels));
}

void make_icons(const std::filesystem::path& content, const std::filesystem::path& output) {
    std::filesystem::create_directories(output);

    Icon game;
    draw(game, load(content, "man.obr"), 0, 0, true);
    save_png(game, output / "kvaplin.png");

    Icon level_editor;
    const std::array<std::string_view, 4> tiles{"zed.obr", "bod.obr", "cil.obr", "ohen.obr"};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        draw(level_editor, load(content, tiles[i]), 4 + 20 * static_cast<int>(i % 2), 4 + 20 * static_cast<int>(i / 2), false);
    }
    save_png(level_editor, output / "kvedit.png");

    Icon picture_editor;
    draw(picture_editor, load(content, "ziv.obr"), 0, 0, true);
    save_png(picture_editor, output / "obredit.png");
}

// The game's icon at `size` pixels: the figure magnified as far as it fits, in the middle.
void make_game_icon(const std::filesystem::path& content, const std::filesystem::path& output, int size) {
    std::filesystem::create_directories(output);
    const formats::Picture figure = load(content, "man.obr");
    const int magnification = std::max(1, size / std::max(figure.columns(), figure.rows()));
    Icon icon(size);
    draw(icon, figure, (size - magnification * figure.columns()) / 2, (size - magnification * figure.rows()) / 2, true,
         magnification);
    save_png(icon, output / ("kvaplin-" + std::to_string(size) + ".png"));
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
    int size = 0;
    if (argc == 4) {
        const std::string_view text = argv[3];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (error != std::errc{} || end != text.data() + text.size() || size < 16 || size > 1024) size = -1;
    }
    if ((argc != 3 && argc != 4) || size < 0) {
        std::fprintf(stderr, "usage: kvicons CONTENT-DIR OUTPUT-DIR [SIZE]   (SIZE 16 to 1024)\n");
        return 2;
    }
    try {
        if (size > 0) {
            tools::make_game_icon(std::filesystem::absolute(argv[1]), std::filesystem::absolute(argv[2]), size);
        } else {
            tools::make_icons(std::filesystem::absolute(argv[1]), std::filesystem::absolute(argv[2]));
        }
    } catch (const console::FatalError& error) {
        std::fprintf(stderr, "kvicons: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvicons: %s\n", error.what());
        return 1;
    }
    return 0;
}
