#pragma once
// Base64 with the URL- and file-name-safe alphabet (A-Z a-z 0-9 - _), without padding.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sharing {

std::string base64url_encode(std::span<const std::uint8_t> bytes);

// Nothing when `text` holds a character outside the alphabet, has a length that no byte count
// encodes to, or carries bits after its last byte.
std::optional<std::vector<std::uint8_t>> base64url_decode(std::string_view text);

}  // namespace sharing
