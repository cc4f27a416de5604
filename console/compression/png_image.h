#pragma once
// PNG images made: 8 bits per channel, RGB or RGBA, each row unfiltered, the pixels in one zlib
// stream of the project's deflate.

#include <cstdint>
#include <span>
#include <string>

namespace console::compression {

enum class PngChannels : std::uint8_t { rgb = 3, rgba = 4 };

// The bytes of a PNG file of `width` x `height` pixels, `pixels` row by row from the top, each
// pixel its red, green, blue (and alpha) bytes.
std::string png_image(int width, int height, PngChannels channels, std::span<const std::uint8_t> pixels);

}  // namespace console::compression
