/*
 * Compresses bytes into a single block of the fixed Huffman code. deflate_raw walks the input
 * once: at each position it asks MatchFinder for the longest earlier repeat, enters the position
 * into the chains, and sends a literal or a length and distance pair to BitWriter. Each position
 * must be searched before it is entered, and positions must be entered in rising order, since the
 * chains run from newest to oldest.
 */
#include "console/compression/deflate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "console/compression/deflate_format.h"

namespace console::compression {

namespace {

constexpr std::size_t min_match = 3;
constexpr std::size_t max_match = 258;
constexpr int max_chain = 4096;  // positions a match search visits at most
constexpr std::size_t hash_size = 1u << 15;
constexpr std::uint32_t no_position = 0xFFFFFFFFu;

class BitWriter {
public:
    // `count` bits of `value`, least significant first.
    void bits(unsigned value, int count) {
        // Fewer than 8 bits are left over from the call before, so the 64-bit holder has ample
        // room for the new ones above them.
        held_ |= static_cast<std::uint64_t>(value) << held_count_;
        held_count_ += count;
        while (held_count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(held_));
            held_ >>= 8;
            held_count_ -= 8;
        }
    }

    // A Huffman code of `length` bits, which the stream holds most significant bit first.
    void code(unsigned code, int length) {
        unsigned reversed = 0;
        // Reversing lets bits() send the top bit first: the code 110 becomes 011, whose lowest bit
        // leaves first.
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }

    std::vector<std::uint8_t> finish() {
        // The unused high bits of the last byte are zero, which the project's own reader demands
        // at the end of a stream.
        if (held_count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(held_));
        held_ = 0;
        held_count_ = 0;
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t held_ = 0;
    int held_count_ = 0;
};

void write_literal_length(BitWriter& out, unsigned symbol) {
    if (symbol < 144) {
        out.code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        // Codes of nine bits start at 0x190, so symbol 144 gets 0x190 and symbol 255 gets 0x1FF.
        out.code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        out.code(symbol - 256, 7);
    } else {
        out.code(0xC0 + symbol - 280, 8);
    }
}

// The index of the last table entry not above `value`.
template <std::size_t Size>
std::size_t base_index(const std::array<std::uint16_t, Size>& bases, std::size_t value) {
    // `value` must not be below the first base, or the subtraction would wrap around. For length
    // 12 the first larger base is 13 at index 9, so the result is 8, whose base is 11.
    return static_cast<std::size_t>(std::upper_bound(bases.begin(), bases.end(), value) - bases.begin()) - 1;
}

void write_match(BitWriter& out, std::size_t length, std::size_t distance) {
    const std::size_t length_index = length == max_match ? deflate_format::length_base.size() - 1 : base_index(deflate_format::length_base, length);
    // Length 12 has index 8, so it goes out as symbol 265 and one extra bit, 12 - 11 = 1.
    write_literal_length(out, static_cast<unsigned>(257 + length_index));
    out.bits(static_cast<unsigned>(length - deflate_format::length_base[length_index]), deflate_format::length_extra[length_index]);
    const std::size_t distance_index = base_index(deflate_format::distance_base, distance);
    // The distance symbol is a Huffman code and goes out top bit first, while its extra bits are a
    // plain number and go out lowest bit first.
    out.code(static_cast<unsigned>(distance_index), 5);
    out.bits(static_cast<unsigned>(distance - deflate_format::distance_base[distance_index]), deflate_format::distance_extra[distance_index]);
}

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

class MatchFinder {
public:
    explicit MatchFinder(std::span<const std::uint8_t> data)
        : data_(data), previous_(data.size(), no_position) {
        heads_.fill(no_position);
    }

    // Enters position `at` into the chains; only positions with three bytes ahead are entered.
    void insert(std::size_t at) {
        if (at + min_match > data_.size()) return;
        const std::size_t hash = hash_at(at);
        // The old head becomes this position's successor in the chain, so the link must be saved
        // before the head is overwritten.
        previous_[at] = heads_[hash];
        heads_[hash] = static_cast<std::uint32_t>(at);
    }

    // The longest earlier run that repeats at `at`, the nearest of equal length; call before insert(at).
    Match longest(std::size_t at) const {
        Match best;
        if (at + min_match > data_.size()) return best;
        const std::size_t limit = std::min(max_match, data_.size() - at);
        std::uint32_t candidate = heads_[hash_at(at)];
        for (int steps = 0; candidate != no_position && steps < max_chain; ++steps) {
            const std::size_t distance = at - candidate;
            // Candidates only get older along a chain, so once one lies outside the window the
            // rest do too.
            if (distance > deflate_format::window_size) break;
            // Comparing the bytes themselves makes hash collisions harmless. The run may pass `at`
            // and overlap itself: in "aaaa", position 1 matches position 0 with length 3 and
            // distance 1.
            std::size_t length = 0;
            while (length < limit && data_[candidate + length] == data_[at + length]) ++length;
            if (length > best.length) {
                best = {length, distance};
                if (length == limit) break;
            }
            candidate = previous_[candidate];
        }
        if (best.length < min_match) best = {};
        return best;
    }

private:
    std::size_t hash_at(std::size_t at) const {
        // Reads three bytes, so callers first check that they exist. The shift by 17 keeps the top
        // 15 bits of the product, which fits the hash_size heads.
        const std::uint32_t three = data_[at] | (data_[at + 1] << 8u) | (data_[at + 2] << 16u);
        return (three * 2654435761u) >> 17u;
    }

    std::span<const std::uint8_t> data_;
    std::array<std::uint32_t, hash_size> heads_{};
    std::vector<std::uint32_t> previous_;
};

}  // namespace

std::vector<std::uint8_t> deflate_raw(std::span<const std::uint8_t> data) {
    BitWriter out;
    out.bits(1, 1);  // the final block
    out.bits(1, 2);  // in the fixed code
    // On the heap because the table of heads alone takes 128 KiB.
    auto finder = std::make_unique<MatchFinder>(data);
    std::size_t at = 0;
    while (at < data.size()) {
        const Match here = finder->longest(at);
        finder->insert(at);
        if (here.length == 0) {
            write_literal_length(out, data[at]);
            ++at;
            continue;
        }
        // A longer run starting one byte later is worth a literal first.
        if (here.length < max_match && at + 1 < data.size()) {
            // `at` is already in the chains, so this search can find it at distance 1. After the
            // literal the loop searches at + 1 again, which has not been entered yet.
            const Match next = finder->longest(at + 1);
            if (next.length > here.length) {
                write_literal_length(out, data[at]);
                ++at;
                continue;
            }
        }
        write_match(out, here.length, here.distance);
        // The bytes a match covers are entered too, so that later runs can refer to them; `at`
        // itself already was.
        for (std::size_t i = 1; i < here.length; ++i) finder->insert(at + i);
        at += here.length;
    }
    // The end-of-block symbol is written for empty input as well, which gives the two bytes 03 00.
    write_literal_length(out, 256);
    return out.finish();
}

}  // namespace console::compression
