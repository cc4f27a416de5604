/*
 * Turns bytes into text of 6-bit characters and back. Encoding takes three bytes at a time and
 * shifts leftover bits up to fill the last character; decoding keeps a small bit buffer and
 * refuses leftover bits that are not 0, so each byte string has exactly one accepted spelling.
 */
#include "sharing/base64url.h"

#include <array>

namespace sharing {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint8_t not_in_alphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> values = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(not_in_alphabet);
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}();

}  // namespace

std::string base64url_encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16u) | (bytes[i + 1] << 8u) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += alphabet[(group >> shift) & 63u];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte gives 8 bits: 6 in the first character, 2 at the top of the second. 0xFF becomes
    // the values 63 and 48, "_w".
    if (rest == 1) {
        text += alphabet[bytes[i] >> 2u];
        text += alphabet[(bytes[i] & 3u) << 4u];
    } else if (rest == 2) {
        const std::uint32_t group = (bytes[i] << 8u) | bytes[i + 1];
        text += alphabet[group >> 10u];
        text += alphabet[(group >> 4u) & 63u];
        text += alphabet[(group & 15u) << 2u];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> base64url_decode(std::string_view text) {
    // A single character left after groups of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t held = 0;
    int held_bits = 0;
    for (const char c : text) {
        const std::uint8_t value = values[static_cast<unsigned char>(c)];
        if (value == not_in_alphabet) return std::nullopt;
        // At most 6 bits wait here, so held stays within 12 bits; "_w" makes 4080, which gives 255
        // and leaves 0.
        held = (held << 6u) | value;
        held_bits += 6;
        if (held_bits >= 8) {
            held_bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(held >> held_bits));
            held &= (1u << held_bits) - 1u;
        }
    }
    if (held != 0) return std::nullopt;  // the unused bits of the last character must be 0
    return bytes;
}

}  // namespace sharing
