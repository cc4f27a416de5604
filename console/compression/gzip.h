#pragma once
// gzip files (RFC 1952) read: one member, its deflate data checked against the CRC-32 and the
// length at its end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace console::compression {

// Whether `file` starts as a gzip file does.
bool is_gzip(std::span<const std::uint8_t> file);

// The data of the gzip file `file`. Raises InflateError when the file is damaged or cut short,
// or would be more than `output_limit` bytes.
std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> file, std::size_t output_limit);

}  // namespace console::compression
