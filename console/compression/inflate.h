#pragma once
// Raw deflate streams (RFC 1951) decoded: stored, fixed and dynamic Huffman blocks. Built for
// untrusted input: the output never grows past the limit the caller gives, every code and
// distance is checked before it is used, and a damaged stream is refused with a reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace console::compression {

class InflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes the whole stream, which must end with its final block: no byte after it, and the bits
// left in its last byte zero. Only the final block may be empty. Raises InflateError when the
// stream is damaged, cut short, goes on after its final block, or would decode to more than
// `output_limit` bytes.
std::vector<std::uint8_t> inflate_raw(std::span<const std::uint8_t> stream, std::size_t output_limit);

}  // namespace console::compression
