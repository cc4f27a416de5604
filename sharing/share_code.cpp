/*
 * Turns a set of named files into one line of text and back. Encoding packs the files end to end,
 * deflates them, puts the unpacked size in front and a CRC-32 behind, and writes all that as
 * base64url after a tag such as "kvl1.". Decoding undoes these steps in reverse and checks, in
 * this order, the tag, text length, alphabet, checksum, stated size, inflated size and file
 * records. The kind read from the tag sets the limits, so it comes first. Input that fails a check
 * ends in a CodeError.
 */
#include "sharing/share_code.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "console/compression/crc32.h"
#include "console/compression/deflate.h"
#include "console/compression/inflate.h"
#include "sharing/base64url.h"

namespace sharing {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view tag_start = "kv";
constexpr char level_letter = 'l';
constexpr char run_letter = 'r';
constexpr char pack_letter = 'p';
constexpr char tag_end = '.';
constexpr std::size_t longest_name = 32;
constexpr std::size_t size_bytes = 4;
constexpr std::size_t checksum_bytes = 4;

// Writes the low 32 bits, lowest byte first; higher bits are dropped. A file size too long for
// them cannot get out in a code, because pack then refuses the total.
void put_u32(Bytes& out, std::uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t get_u32(std::span<const std::uint8_t> bytes) {
    // Needs at least 4 bytes. The top byte is widened to unsigned first, since shifting a promoted
    // int by 24 could reach its sign bit.
    return bytes[0] | (bytes[1] << 8u) | (bytes[2] << 16u) | (static_cast<std::uint32_t>(bytes[3]) << 24u);
}

bool is_plain_name(std::string_view name) {
    if (name.empty() || name.size() > longest_name) return false;
    // Exactly one dot, neither first nor last, and no separators or capitals: "run.rec" passes,
    // ".." and "a/b.ur" do not. The 32-character limit also lets the length fit in the one byte
    // pack writes.
    if (std::count(name.begin(), name.end(), '.') != 1 || name.front() == '.' || name.back() == '.') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'; });
}

// The files one after another: the name's length (one byte), the name, the size (4 bytes,
// little-endian) and the bytes.
Bytes pack(const ShareCode& code) {
    Bytes packed;
    std::set<std::string> names;
    for (const CodeFile& file : code.files) {
        if (!is_plain_name(file.name)) throw CodeError("'" + file.name + "' is not a plain file name");
        if (!names.insert(file.name).second) throw CodeError(file.name + " is given twice");
        packed.push_back(static_cast<std::uint8_t>(file.name.size()));
        packed.insert(packed.end(), file.name.begin(), file.name.end());
        put_u32(packed, file.bytes.size());
        packed.insert(packed.end(), file.bytes.begin(), file.bytes.end());
    }
    if (packed.size() > decoded_limit(code.kind)) throw CodeError("the files are too large for one code");
    return packed;
}

std::vector<CodeFile> unpack(std::span<const std::uint8_t> packed) {
    std::vector<CodeFile> files;
    std::set<std::string> names;
    std::size_t at = 0;
    const auto take = [&](std::size_t count) {
        // Comparing with what is left, instead of adding count to at, cannot overflow however
        // large a stated size is; at never passes the end.
        if (packed.size() - at < count) throw CodeError("the code's files are cut short");
        const auto part = packed.subspan(at, count);
        at += count;
        return part;
    };
    while (at < packed.size()) {
        const std::size_t name_length = take(1)[0];
        const auto name_bytes = take(name_length);
        CodeFile file;
        file.name.assign(name_bytes.begin(), name_bytes.end());
        if (!is_plain_name(file.name)) throw CodeError("the code holds a file without a plain name");
        if (!names.insert(file.name).second) throw CodeError("the code holds " + file.name + " twice");
        // The inner take reads the size before the outer one takes that many bytes; a size of 0
        // gives an empty file.
        const auto content = take(get_u32(take(size_bytes)));
        file.bytes.assign(content.begin(), content.end());
        files.push_back(std::move(file));
    }
    return files;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

struct KindTag {
    CodeKind kind;
    char letter;
    std::string_view name;
};
// Each kind needs a row: tag_of dereferences the search result without testing for the end. A new
// kind also needs a case in decoded_limit, where 0 would otherwise refuse any content.
constexpr KindTag kind_tags[] = {
    {CodeKind::level, level_letter, "level code"},
    {CodeKind::pack, pack_letter, "pack code"},
    {CodeKind::run, run_letter, "run code"},
};

const KindTag& tag_of(CodeKind kind) {
    return *std::find_if(std::begin(kind_tags), std::end(kind_tags), [kind](const KindTag& tag) { return tag.kind == kind; });
}

constexpr std::string_view not_a_code = "not a KVAPLIN code (it should start with kvl1., kvp1. or kvr1.)";

// Reads the tag ("kvl1.") and returns the kind; the rest of `text` follows it.
CodeKind read_tag(std::string_view& text) {
    const std::size_t end = text.find(tag_end);
    // The dot must leave room for a letter and at least one version character: in "kvl1." it
    // stands at 4, the least allowed, while "kvl." has it at 3.
    if (!text.starts_with(tag_start) || end == std::string_view::npos || end < tag_start.size() + 2) {
        throw CodeError(std::string(not_a_code));
    }
    const char letter = text[tag_start.size()];
    const auto tag = std::find_if(std::begin(kind_tags), std::end(kind_tags),
                                  [letter](const KindTag& known) { return known.letter == letter; });
    if (tag == std::end(kind_tags)) throw CodeError(std::string(not_a_code));
    const CodeKind kind = tag->kind;
    const std::string_view version = text.substr(tag_start.size() + 1, end - tag_start.size() - 1);
    // Only 8 characters of an unknown version are quoted, as the text up to the dot can be of any
    // length.
    if (version != std::to_string(code_format_version)) {
        throw CodeError("a " + kind_name(kind) + " of format version " + std::string(version.substr(0, 8)) +
                        ", which this program does not know (it reads version " +
                        std::to_string(code_format_version) + ")");
    }
    text.remove_prefix(end + 1);
    return kind;
}

}  // namespace

std::string kind_name(CodeKind kind) { return std::string(tag_of(kind).name); }

std::size_t decoded_limit(CodeKind kind) {
    switch (kind) {
        case CodeKind::level: return 128u * 1024;
        case CodeKind::pack: return 1024u * 1024;
        case CodeKind::run: return 8u * 1024 * 1024;
    }
    return 0;
}

// Deflate never grows data by more than a few bytes in a thousand; base64 adds a third.
std::size_t text_limit(CodeKind kind) { return decoded_limit(kind) / 3 * 4 * 2; }

std::string encode_code(const ShareCode& code) {
    const Bytes packed = pack(code);
    const Bytes compressed = console::compression::deflate_raw(packed);
    // Room for all of it first: GCC 12 at -O3 takes the growth of a vector that holds a few pushed
    // bytes for an overflow of the new storage (a false warning).
    Bytes binary;
    binary.reserve(size_bytes + compressed.size() + checksum_bytes);
    put_u32(binary, packed.size());
    binary.insert(binary.end(), compressed.begin(), compressed.end());
    // The checksum is computed before put_u32 appends to binary, so it covers the size and the
    // compressed bytes but neither itself nor the tag.
    put_u32(binary, console::compression::crc32_of(binary));
    std::string text(tag_start);
    text += tag_of(code.kind).letter;
    text += std::to_string(code_format_version);
    text += tag_end;
    return text + base64url_encode(binary);
}

ShareCode decode_code(std::string_view text) {
    text = trimmed(text);
    ShareCode code;
    code.kind = read_tag(text);
    // Limits the work of decoding before it starts.
    if (text.size() > text_limit(code.kind)) throw CodeError("the " + kind_name(code.kind) + " is too long");
    const std::optional<Bytes> binary = base64url_decode(text);
    if (!binary) throw CodeError("the " + kind_name(code.kind) + " holds a character that no code has, or is cut short");
    // At least 9 bytes: the size, one byte of compressed data and the checksum. Shorter data could
    // leave first, last or get_u32 without the bytes they need.
    if (binary->size() < size_bytes + 1 + checksum_bytes) throw CodeError("the " + kind_name(code.kind) + " is cut short");
    const std::span<const std::uint8_t> body = std::span(*binary).first(binary->size() - checksum_bytes);
    if (console::compression::crc32_of(body) != get_u32(std::span(*binary).last(checksum_bytes))) {
        throw CodeError("the " + kind_name(code.kind) + " is damaged (its checksum does not match)");
    }
    const std::uint32_t size = get_u32(body);
    // The stated size is checked before inflate_raw gets it, so a small code cannot ask for more
    // than its kind allows.
    if (size > decoded_limit(code.kind)) {
        throw CodeError("the " + kind_name(code.kind) + " is too large when decoded (" + std::to_string(size) +
                        " bytes; at most " + std::to_string(decoded_limit(code.kind)) + ")");
    }
    Bytes packed;
    try {
        packed = console::compression::inflate_raw(body.subspan(size_bytes), size);
    } catch (const console::compression::InflateError& error) {
        throw CodeError("the " + kind_name(code.kind) + " is damaged (" + error.what() + ")");
    }
    if (packed.size() != size) throw CodeError("the " + kind_name(code.kind) + " is damaged (shorter than its stated size)");
    code.files = unpack(packed);
    return code;
}

}  // namespace sharing
