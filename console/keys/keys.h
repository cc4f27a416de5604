/*
 * Names the key poll's results for comparison: an empty text for no key, one character for keys
 * that have a control code, and a zero byte plus a second character for the cursor and editing
 * keys.
 */
#pragma once
// Key texts as the key poll returns them.

#include <string_view>

namespace console::key {

using namespace std::string_view_literals;

inline constexpr std::string_view none = ""sv;
inline constexpr std::string_view enter = "\r"sv;
inline constexpr std::string_view escape = "\x1b"sv;
inline constexpr std::string_view tab = "\t"sv;
inline constexpr std::string_view backspace = "\b"sv;
inline constexpr std::string_view ctrl_c = "\x03"sv;
// The sv suffix keeps the length of 2; a view built from a plain literal would stop at the zero
// byte and equal `none`.
inline constexpr std::string_view up = "\0H"sv;
inline constexpr std::string_view down = "\0P"sv;
inline constexpr std::string_view left = "\0K"sv;
inline constexpr std::string_view right = "\0M"sv;
inline constexpr std::string_view home = "\0G"sv;
inline constexpr std::string_view end = "\0O"sv;
inline constexpr std::string_view page_up = "\0I"sv;
inline constexpr std::string_view page_down = "\0Q"sv;
inline constexpr std::string_view insert = "\0R"sv;
inline constexpr std::string_view del = "\0S"sv;
inline constexpr std::string_view ctrl_left = "\0s"sv;
inline constexpr std::string_view ctrl_right = "\0t"sv;
inline constexpr std::string_view ctrl_end = "\0u"sv;
inline constexpr std::string_view ctrl_home = "\0w"sv;

}  // namespace console::key
