#pragma once
// Share codes: a few files in one short text that is safe in a URL and in a chat message. The
// layout is described in docs/share-codes.md: a tag with the kind and version ("kvl1." for a level,
// "kvp1." for a pack of consecutive levels, "kvr1." for a run), then base64url of the decoded size, the files compressed with deflate, and a
// CRC-32 of everything before it. Decoding is strict and bounded: a code is refused with one line
// that says why, before anything of it is used.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sharing {

enum class CodeKind { level, pack, run };

struct CodeFile {
    std::string name;   // a plain file name: lower-case letters, digits, one dot
    std::string bytes;  // the file's content, byte for byte
    bool operator==(const CodeFile&) const = default;
};

struct ShareCode {
    CodeKind kind = CodeKind::level;
    std::vector<CodeFile> files;  // in the order they were given; no name twice
    bool operator==(const ShareCode&) const = default;
};

class CodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int code_format_version = 1;

// "level code", "pack code" or "run code".
std::string kind_name(CodeKind kind);

// The most that a code of each kind decodes to, and the longest text read for it.
std::size_t decoded_limit(CodeKind kind);
std::size_t text_limit(CodeKind kind);

std::string encode_code(const ShareCode& code);

// Blanks and line breaks around the code are ignored (a code pasted from a chat message).
// Raises CodeError for a text that is not an undamaged code of a known kind and version.
ShareCode decode_code(std::string_view text);

}  // namespace sharing
