#pragma once
// Splits a text source into lines: "\n" or "\r\n" ends a line, and a last line without an end
// counts too.

#include <string_view>
#include <vector>

namespace tools {

std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace tools
