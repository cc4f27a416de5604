/*
 * Decodes a deflate stream into a byte vector. Inflater::run reads each block's header and hands
 * over to the routine for its type; the fixed and dynamic ones build two HuffmanCode tables and
 * share codes(), which turns symbols into literals and copies. The blocks draw on one BitReader
 * and append to one output, so a copy can reach back into an earlier block. Every output byte
 * passes through put(), which enforces the limit, and any damage ends the work with an
 * InflateError.
 */
#include "console/compression/inflate.h"

#include <array>

#include "console/compression/deflate_format.h"

namespace console::compression {

namespace {

constexpr int max_code_bits = 15;
constexpr int literal_length_symbols = 288;
constexpr int distance_symbols = 32;
constexpr int code_length_symbols = 19;

// The order in which a dynamic block lists the code lengths of the code length alphabet.
constexpr std::array<std::uint8_t, code_length_symbols> code_length_order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The next `count` bits (0 to 16), least significant first.
    unsigned bits(int count) {
        // Loads a byte only when the held bits do not suffice, so at most 7 bits remain after a
        // call. align() and at_clean_end() rely on that: what is held is always the rest of the
        // last byte read.
        while (held_count_ < count) {
            if (next_ >= bytes_.size()) throw InflateError("the compressed data is cut short");
            held_ |= static_cast<std::uint32_t>(bytes_[next_++]) << held_count_;
            held_count_ += 8;
        }
        const unsigned value = held_ & ((1u << count) - 1u);
        held_ >>= count;
        held_count_ -= count;
        return value;
    }

    // Drops the bits up to the next byte boundary.
    void align() {
        // At most 7 bits are held, all from the byte already taken, so dropping them leaves
        // `next_` at the boundary.
        held_ = 0;
        held_count_ = 0;
    }

    // Reads past any held bits, so align() must come first.
    std::uint8_t byte() {
        if (next_ >= bytes_.size()) throw InflateError("the compressed data is cut short");
        return bytes_[next_++];
    }

    // Whether the stream ends here: no byte left and the last one filled up with zero bits.
    bool at_clean_end() const { return next_ == bytes_.size() && held_ == 0; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
    std::uint32_t held_ = 0;
    int held_count_ = 0;
};

// A canonical Huffman code, decoded a bit at a time: the count of codes of each length and the
// symbols in code order.
class HuffmanCode {
public:
    // `lengths` holds one code length (0 = unused) per symbol. An over-subscribed set of lengths is
    // refused; an incomplete one is allowed (a code with a single symbol is incomplete).
    explicit HuffmanCode(std::span<const std::uint8_t> lengths) {
        // Lengths must be at most 15 and symbols at most 288, which the callers' tables ensure.
        for (const std::uint8_t length : lengths) ++counts_[length];
        counts_[0] = 0;
        int left = 1;
        for (int length = 1; length <= max_code_bits; ++length) {
            // `left` counts the codes still free at this length; each free one doubles with
            // another bit. Three codes of length 1 give 2 - 3 = -1 and are refused. A set with no
            // codes at all passes here and fails only if something is decoded with it.
            left = left * 2 - counts_[length];
            if (left < 0) throw InflateError("the compressed data has an impossible Huffman code");
        }
        std::array<std::uint16_t, max_code_bits + 1> offsets{};
        for (int length = 1; length < max_code_bits; ++length) {
            // Each length's symbols start where those of the shorter lengths end. For lengths 2,
            // 1, 3, 3 the starts are 0, 1 and 2, and `symbols_` becomes 1, 0, 2, 3.
            offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + counts_[length]);
        }
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            // Going through the symbols in rising order keeps those of equal length sorted, as a
            // canonical code requires.
            if (lengths[symbol] != 0) symbols_[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
        }
    }

    // `first` is the lowest code of the current length and `index` the place of its symbol. With
    // the lengths 2, 1, 3, 3 and the bits 110, lengths 1 and 2 do not match; at length 3 `code`
    // and `first` are both 6 and `index` is 2, which gives symbol 2.
    int decode(BitReader& reader) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= max_code_bits; ++length) {
            code |= static_cast<int>(reader.bits(1));
            const int count = counts_[length];
            if (code - first < count) return symbols_[index + code - first];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        throw InflateError("the compressed data holds a code that no symbol has");
    }

private:
    std::array<std::uint16_t, max_code_bits + 1> counts_{};
    std::array<std::uint16_t, literal_length_symbols> symbols_{};
};

class Inflater {
public:
    Inflater(std::span<const std::uint8_t> stream, std::size_t limit) : reader_(stream), limit_(limit) {
        // Room for the whole limit is taken at once, and put() stays within it, so the output
        // never has to move.
        output_.reserve(limit);
    }

    std::vector<std::uint8_t> run() {
        bool last = false;
        while (!last) {
            last = reader_.bits(1) == 1;
            const std::size_t before = output_.size();
            switch (reader_.bits(2)) {
            case 0: stored_block(); break;
            case 1: fixed_block(); break;
            case 2: dynamic_block(); break;
            default: throw InflateError("the compressed data has a block of an unknown type");
            }
            // Blocks that add nothing could make a long stream of no data: only the last may.
            if (!last && output_.size() == before) throw InflateError("the compressed data has an empty block");
        }
        // One code for one content: nothing may follow the final block.
        if (!reader_.at_clean_end()) throw InflateError("the compressed data goes on after its final block");
        // Moves the output away, so an Inflater serves for one run.
        return std::move(output_);
    }

private:
    void put(std::uint8_t byte) {
        if (output_.size() >= limit_) throw InflateError("the data is larger than its stated size");
        output_.push_back(byte);
    }

    void stored_block() {
        reader_.align();
        const unsigned length = reader_.byte() | (reader_.byte() << 8u);
        const unsigned complement = reader_.byte() | (reader_.byte() << 8u);
        if ((length ^ 0xFFFFu) != complement) throw InflateError("the compressed data has a damaged stored block");
        for (unsigned i = 0; i < length; ++i) put(reader_.byte());
    }

    void fixed_block() {
        std::array<std::uint8_t, literal_length_symbols> lengths{};
        for (int symbol = 0; symbol < literal_length_symbols; ++symbol) {
            // Symbols 286 and 287 get codes only to complete the fixed code, as do distances 30
            // and 31; codes() refuses them when they turn up.
            lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        }
        std::array<std::uint8_t, distance_symbols> distances{};
        distances.fill(5);
        codes(HuffmanCode(lengths), HuffmanCode(distances));
    }

    void dynamic_block() {
        const unsigned literal_count = reader_.bits(5) + 257;
        const unsigned distance_count = reader_.bits(5) + 1;
        const unsigned length_code_count = reader_.bits(4) + 4;
        // The 5-bit fields can say up to 288 and 32, more than the format has symbols for and more
        // than `lengths` below can hold.
        if (literal_count > 286 || distance_count > 30) {
            throw InflateError("the compressed data has a block with too many codes");
        }
        std::array<std::uint8_t, code_length_symbols> length_code_lengths{};
        for (unsigned i = 0; i < length_code_count; ++i) {
            // Lengths that the block does not list stay 0, which means unused.
            length_code_lengths[code_length_order[i]] = static_cast<std::uint8_t>(reader_.bits(3));
        }
        const HuffmanCode length_code(length_code_lengths);
        // Literal and distance lengths form one sequence, so a repeat may run across the border
        // between the two.
        std::array<std::uint8_t, 286 + 30> lengths{};
        unsigned filled = 0;
        while (filled < literal_count + distance_count) {
            const int symbol = length_code.decode(reader_);
            if (symbol < 16) {
                lengths[filled++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            unsigned times = 0;
            if (symbol == 16) {
                if (filled == 0) throw InflateError("the compressed data repeats a code length before the first");
                repeated = lengths[filled - 1];
                times = 3 + reader_.bits(2);
            } else if (symbol == 17) {
                times = 3 + reader_.bits(3);
            } else {
                times = 11 + reader_.bits(7);
            }
            // Checked before anything is written: with 257 of 258 lengths filled, even the
            // shortest repeat of 3 is refused.
            if (filled + times > literal_count + distance_count) {
                throw InflateError("the compressed data repeats code lengths past their end");
            }
            while (times-- > 0) lengths[filled++] = repeated;
        }
        // Symbol 256 is the only way out of codes() other than an error, so it needs a code. The
        // index is in the literal part, which has at least 257 entries.
        if (lengths[256] == 0) throw InflateError("the compressed data has a block that cannot end");
        codes(HuffmanCode(std::span(lengths).first(literal_count)),
              HuffmanCode(std::span(lengths).subspan(literal_count, distance_count)));
    }

    void codes(const HuffmanCode& literals, const HuffmanCode& distances) {
        for (;;) {
            const int symbol = literals.decode(reader_);
            if (symbol < 256) {
                put(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == 256) return;
            const int length_index = symbol - 257;
            if (length_index >= static_cast<int>(deflate_format::length_base.size())) {
                throw InflateError("the compressed data has an unknown length code");
            }
            // The length's extra bits come before the distance code in the stream, so they must be
            // read first. Symbol 265 has base 11 and one extra bit; a 1 there makes the length 12.
            const unsigned length = deflate_format::length_base[length_index] + reader_.bits(deflate_format::length_extra[length_index]);
            const int distance_index = distances.decode(reader_);
            if (distance_index >= static_cast<int>(deflate_format::distance_base.size())) {
                throw InflateError("the compressed data has an unknown distance code");
            }
            const std::size_t distance = deflate_format::distance_base[distance_index] + reader_.bits(deflate_format::distance_extra[distance_index]);
            // The distance is at least 1, and this bounds it by the bytes already written, so the
            // copy below starts inside the output.
            if (distance > output_.size() || distance > deflate_format::window_size) {
                throw InflateError("the compressed data refers to bytes before its start");
            }
            // Copies one byte at a time because source and target may overlap: after "ab",
            // distance 2 and length 5 append "ababa", reading bytes this same copy has written.
            for (unsigned i = 0; i < length; ++i) put(output_[output_.size() - distance]);
        }
    }

    BitReader reader_;
    std::size_t limit_;
    std::vector<std::uint8_t> output_;
};

}  // namespace

std::vector<std::uint8_t> inflate_raw(std::span<const std::uint8_t> stream, std::size_t output_limit) {
    return Inflater(stream, output_limit).run();
}

}  // namespace console::compression
