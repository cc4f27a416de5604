// Share codes from anywhere (a pasted link, a file): the decoder must refuse them with a reason or
// accept them, within its size limits, and an accepted code must make the same code again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_input_file.h"
#include "console/compression/inflate.h"
#include "sharing/level_pack.h"
#include "sharing/run_code.h"
#include "sharing/share_code.h"

namespace {

void decode_as_code(std::string_view text) {
    sharing::ShareCode code;
    try {
        code = sharing::decode_code(text);
    } catch (const sharing::CodeError&) {
        return;  // refused with a reason: the expected outcome for most inputs
    }
    std::size_t total = 0;
    for (const sharing::CodeFile& file : code.files) total += file.name.size() + file.bytes.size();
    if (total > sharing::decoded_limit(code.kind)) fuzz::fail("a code decoded past its limit");
    if (sharing::decode_code(sharing::encode_code(code)) != code) fuzz::fail("a code did not survive its own round trip");
    try {
        if (code.kind != sharing::CodeKind::run) {
            sharing::read_levels_code(code);
        } else {
            sharing::read_run_code(code);
        }
    } catch (const sharing::CodeError&) {
    }
}

void inflate_as_stream(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t limit = 1 << 20;
    try {
        if (console::compression::inflate_raw({data, size}, limit).size() > limit) fuzz::fail("inflate went past its limit");
    } catch (const console::compression::InflateError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode_as_code(std::string_view(reinterpret_cast<const char*>(data), size));
    inflate_as_stream(data, size);
    return 0;
}
