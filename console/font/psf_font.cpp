/*
 * Reads a console font, gzip-packed or plain, into a map from code point to 8 x 16 glyph.
 * read_psf_font loads the whole file, wraps it in a ByteReader and picks the PSF 1 or PSF 2 reader
 * by the first bytes. Both check the header, then walk the glyphs and the Unicode table side by
 * side, the table position running on from one glyph's list to the next.
 */
#include "console/font/psf_font.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/compression/gzip.h"
#include "console/compression/inflate.h"

namespace console::font_source {

namespace {

constexpr std::size_t glyph_height = 16;
constexpr std::size_t max_font_bytes = 16u << 20;  // far more than a console font of 512 glyphs

// The font file's bytes, unpacked when it is a gzip file.
std::vector<std::uint8_t> read_font_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    if (!compression::is_gzip(bytes)) return bytes;
    try {
        return compression::gunzip(bytes, max_font_bytes);
    } catch (const compression::InflateError& error) {
        throw std::runtime_error("cannot decompress " + path.string() + ": " + error.what());
    }
}

// Little-endian reads over the font's bytes. Every read goes through the bounds check in byte_at,
// so a truncated file raises instead of being read past its end. It holds references, so the bytes
// and the path must outlive it.
class ByteReader {
public:
    ByteReader(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path)
        : bytes_(bytes), path_(path) {}

    std::uint8_t byte_at(std::size_t position) const {
        if (position >= bytes_.size()) throw std::runtime_error(path_.string() + " is cut short");
        return bytes_[position];
    }
    std::uint32_t u16_at(std::size_t position) const {
        return static_cast<std::uint32_t>(byte_at(position)) | static_cast<std::uint32_t>(byte_at(position + 1)) << 8;
    }
    // The low half comes first: 72 B5 4A 86 gives 0xB572 | 0x864A << 16, which is 0x864AB572.
    std::uint32_t u32_at(std::size_t position) const { return u16_at(position) | u16_at(position + 2) << 16; }
    Glyph glyph_at(std::size_t position) const {
        Glyph glyph{};
        for (std::size_t row = 0; row < glyph_height; ++row) glyph[row] = byte_at(position + row);
        return glyph;
    }
    std::size_t size() const { return bytes_.size(); }

private:
    const std::vector<std::uint8_t>& bytes_;
    const std::filesystem::path& path_;
};

void add_mapping(std::map<char32_t, Glyph>& glyphs, char32_t code_point, const Glyph& glyph) {
    glyphs.emplace(code_point, glyph);  // the first glyph listed for a code point wins
}

// PSF 1: a 4-byte header, 256 or 512 glyphs of one byte per row, then per glyph a list of 16-bit
// code points ended by 0xFFFF, in which 0xFFFE starts the sequences.
std::map<char32_t, Glyph> read_psf1(const ByteReader& reader, const std::filesystem::path& path) {
    const std::uint8_t mode = reader.byte_at(2);
    const std::size_t height = reader.byte_at(3);
    if (height != glyph_height) throw std::runtime_error(path.string() + " is not an 8 x 16 font");
    if ((mode & 0x02) == 0) throw std::runtime_error(path.string() + " has no Unicode table");
    const std::size_t glyph_count = (mode & 0x01) != 0 ? 512 : 256;
    // The table starts after the glyphs: at 4 + 256 * 16 = 4100, or at 8196 with 512 glyphs.
    std::size_t position = 4 + glyph_count * height;
    std::map<char32_t, Glyph> glyphs;
    for (std::size_t index = 0; index < glyph_count; ++index) {
        const Glyph glyph = reader.glyph_at(4 + index * height);
        bool in_sequences = false;
        for (;;) {
            const std::uint32_t value = reader.u16_at(position);
            position += 2;
            if (value == 0xFFFF) break;
            // A sequence is several code points for one glyph and has no single key for the map,
            // so values after the mark are read but not added. The list must still be read to
            // 0xFFFF, or position would be wrong for the next glyph.
            if (value == 0xFFFE) in_sequences = true;
            else if (!in_sequences) add_mapping(glyphs, value, glyph);
        }
    }
    return glyphs;
}

// Decodes one UTF-8 character at `position` and moves past it.
char32_t next_utf8(const ByteReader& reader, std::size_t& position) {
    const std::uint8_t lead = reader.byte_at(position++);
    int continuation = 0;
    char32_t value = lead;
    // The largest lead is tested first, since each bound also admits the leads above it. E2 96 88
    // starts as 0x2, becomes 0x96 with the second byte and 0x2588 with the third.
    if (lead >= 0xF0) { value = lead & 0x07; continuation = 3; }
    else if (lead >= 0xE0) { value = lead & 0x0F; continuation = 2; }
    else if (lead >= 0xC0) { value = lead & 0x1F; continuation = 1; }
    for (int index = 0; index < continuation; ++index) value = value << 6 | (reader.byte_at(position++) & 0x3F);
    return value;
}

// PSF 2: a header with sizes, the glyphs, then per glyph UTF-8 code points ended by 0xFF, in which
// 0xFE starts the sequences.
std::map<char32_t, Glyph> read_psf2(const ByteReader& reader, const std::filesystem::path& path) {
    const std::size_t header_size = reader.u32_at(8);
    const std::uint32_t flags = reader.u32_at(12);
    const std::size_t glyph_count = reader.u32_at(16);
    const std::size_t glyph_size = reader.u32_at(20);
    const std::size_t height = reader.u32_at(24);
    const std::size_t width = reader.u32_at(28);
    if (width != 8 || height != glyph_height || glyph_size != glyph_height) {
        throw std::runtime_error(path.string() + " is not an 8 x 16 font");
    }
    if ((flags & 0x01) == 0) throw std::runtime_error(path.string() + " has no Unicode table");
    // header_size comes from the file, so a header longer than the 32 bytes read here still leads
    // to the glyphs. With 32 bytes and 256 glyphs the table starts at 4128.
    std::size_t position = header_size + glyph_count * glyph_size;
    std::map<char32_t, Glyph> glyphs;
    for (std::size_t index = 0; index < glyph_count; ++index) {
        const Glyph glyph = reader.glyph_at(header_size + index * glyph_size);
        bool in_sequences = false;
        for (;;) {
            const std::uint8_t byte = reader.byte_at(position);
            // Both marks are tested before decoding, as next_utf8 would take them for leads of
            // 4-byte characters. Neither byte occurs in UTF-8 text.
            if (byte == 0xFF) { ++position; break; }
            if (byte == 0xFE) { ++position; in_sequences = true; continue; }
            const char32_t code_point = next_utf8(reader, position);
            if (!in_sequences) add_mapping(glyphs, code_point, glyph);
        }
    }
    return glyphs;
}

}  // namespace

std::map<char32_t, Glyph> read_psf_font(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = read_font_file(path);
    const ByteReader reader(bytes, path);
    // The size checks come first, so that a tiny file is reported as no PSF font rather than as
    // cut short; 32 bytes cover the PSF 2 fields up to the one at offset 28.
    if (reader.size() >= 4 && reader.byte_at(0) == 0x36 && reader.byte_at(1) == 0x04) return read_psf1(reader, path);
    if (reader.size() >= 32 && reader.u32_at(0) == 0x864AB572u) return read_psf2(reader, path);
    throw std::runtime_error(path.string() + " is not a PSF console font");
}

}  // namespace console::font_source
