#pragma once
// Text taken from a file, a code or the command line made safe to print in a message: printable
// ASCII stays, a backslash becomes "\\", every other byte (control characters, escape sequences,
// line ends, bytes above 126) becomes "\xHH", so such text can neither move the terminal's
// cursor, change its title, nor forge a line of its own.

#include <string>
#include <string_view>

namespace console {

std::string printable(std::string_view text);

}  // namespace console
