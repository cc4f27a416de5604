#pragma once
// Typed text from the window system or the browser arrives as UTF-8; key texts are bytes of
// code page 437.

#include <string>
#include <string_view>

namespace console {

// The code page 437 bytes of the characters in `utf8`, in order. Characters that code page 437
// has no byte for (and control characters) are left out; a malformed sequence counts as one
// such character.
std::string utf8_to_cp437(std::string_view utf8);

}  // namespace console
