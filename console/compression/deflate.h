#pragma once
// Raw deflate streams (RFC 1951) made: repeated byte runs found by hash chains with one step of
// lazy matching, written as one final block in the fixed Huffman code. The small, repetitive files
// that codes carry compress almost as well that way as with tailored codes.

#include <cstdint>
#include <span>
#include <vector>

namespace console::compression {

std::vector<std::uint8_t> deflate_raw(std::span<const std::uint8_t> data);

}  // namespace console::compression
