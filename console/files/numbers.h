#pragma once
// The console's number format and number reading, rounding, and small text helpers.
// They hold no state, so they are plain functions.

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// A blank or a minus sign, then the digits: 30 gives " 30", -8 gives "-8".
std::string format_number(double number);

// Reads a number at the start of `text` (after blanks, tabs and line feeds): decimal with sign,
// point and exponent (E or D), or &H / &O integers. A text without a number gives 0.
double number_value(std::string_view text);

// A value for a single real; raises "Overflow" when it cannot hold `value`.
float to_single(double value);

// Nearest integer, ties to even; raise "Overflow" outside their range.
std::int16_t round_to_integer(double value);
std::int32_t round_to_long(double value);
double floor_real(double value);

std::string lower_case(std::string_view text);
std::string trim_spaces(std::string_view text);
std::string spaces(int count);

}  // namespace console
