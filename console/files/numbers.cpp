// The number format of printed numbers, the reading of numbers typed or stored as text, rounding,
// and text helpers.
#include "console/files/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "console/errors/errors.h"

namespace console {

namespace {

// Reals are shown with the seven significant digits of a single real.
constexpr int significant_digits = 7;

// Whole numbers in the range of a 32-bit integer are shown with all their digits.
constexpr double largest_whole_shown_in_full = 2147483648.0;

// The double that a decimal number of the form "-12.5e-3" (sign, digits, point, exponent) is
// closest to; nothing when it lies beyond the doubles. std::from_chars where the standard library
// reads doubles with it; elsewhere (the libc++ of the WebAssembly build) strtod, which reads the
// same form the same way in the C locale that the programs never leave.
std::optional<double> decimal_value(const std::string& number) {
    double value = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) return std::nullopt;
#else
    errno = 0;
    value = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
#endif
    return value;
}

std::string whole_number_digits(double magnitude) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    return digits;
}

// The digits and decimal exponent of `magnitude` (> 0) rounded to seven significant digits,
// without trailing zeros: 1234.5 gives "12345" and 3.
std::pair<std::string, int> significant(double magnitude) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", significant_digits - 1, magnitude);
    std::string digits;
    const char* character = text;
    for (; *character != 'e'; ++character) {
        if (*character != '.') digits += *character;
    }
    const int exponent = std::atoi(character + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, exponent};
}

// 0.5 gives ".5", 1234.5 gives "1234.5", 1.5e-9 gives "1.5E-09", 1e20 gives "1E+20".
std::string real_digits(double magnitude) {
    const auto [digits, exponent] = significant(magnitude);
    const int length = static_cast<int>(digits.size());
    if (exponent >= 0 && exponent < significant_digits) {
        if (length <= exponent + 1) return digits + std::string(static_cast<std::size_t>(exponent + 1 - length), '0');
        return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    if (exponent < 0 && -exponent - 1 + length <= significant_digits) {
        return "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string text = digits.substr(0, 1);
    if (length > 1) text += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + power;
}

bool is_digit(char character) { return character >= '0' && character <= '9'; }

int digit_value(char character, int base) {
    int value = base;
    if (is_digit(character)) value = character - '0';
    else if (character >= 'a' && character <= 'f') value = character - 'a' + 10;
    else if (character >= 'A' && character <= 'F') value = character - 'A' + 10;
    return value < base ? value : -1;
}

// Hexadecimal (&H) and octal (&O) integers; a bare & reads octal. Values that fit 16 bits are 16-bit
// integers and values that fit 32 bits 32-bit integers, both two's complement, so &HFFFF is -1;
// longer numbers give their plain value.
double radix_value(std::string_view text) {
    int base = 8;
    if (!text.empty() && (text.front() == 'H' || text.front() == 'h')) {
        base = 16;
        text.remove_prefix(1);
    } else if (!text.empty() && (text.front() == 'O' || text.front() == 'o')) {
        text.remove_prefix(1);
    }
    double value = 0;
    for (const char character : text) {
        const int digit = digit_value(character, base);
        if (digit < 0) break;
        value = value * base + digit;
    }
    if (value <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    if (value <= 0xFFFFFFFFu) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return value;
}

}  // namespace

std::string format_number(double number) {
    if (std::isnan(number)) return " NaN";
    const std::string sign = number < 0 ? "-" : " ";
    const double magnitude = std::fabs(number);
    if (std::isinf(magnitude)) return sign + "INF";
    if (magnitude == 0) return " 0";
    if (magnitude <= largest_whole_shown_in_full && magnitude == std::floor(magnitude)) {
        return sign + whole_number_digits(magnitude);
    }
    return sign + real_digits(magnitude);
}

double number_value(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
    if (at < text.size() && text[at] == '&') return radix_value(text.substr(at + 1));

    // Collect the longest prefix that is a number, in the form std::from_chars reads.
    std::string number;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (text[at] == '-') number += '-';
        ++at;
    }
    bool any_digit = false;
    bool point_seen = false;
    for (; at < text.size(); ++at) {
        if (is_digit(text[at])) {
            any_digit = true;
        } else if (text[at] == '.' && !point_seen) {
            point_seen = true;
        } else {
            break;
        }
        number += text[at];
    }
    if (!any_digit) return 0;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        std::size_t exponent_at = at + 1;
        std::string exponent = "e";
        if (exponent_at < text.size() && (text[exponent_at] == '+' || text[exponent_at] == '-')) {
            exponent += text[exponent_at];
            ++exponent_at;
        }
        if (exponent_at < text.size() && is_digit(text[exponent_at])) {
            while (exponent_at < text.size() && is_digit(text[exponent_at])) exponent += text[exponent_at++];
            number += exponent;
        }
    }

    if (const std::optional<double> value = decimal_value(number)) return *value;
    // Beyond the doubles: too large gives infinity, too small zero, both with their sign.
    const bool negative = number.front() == '-';
    const auto exponent_at = number.find('e');
    const bool tiny = exponent_at != std::string::npos && number[exponent_at + 1] == '-';
    const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
}

float to_single(double value) {
    // Halfway between the largest single and the next power of two: from here on a single
    // would round to infinity.
    constexpr double beyond_single = 0x1.ffffffp127;
    if (std::fabs(value) >= beyond_single) raise(message::overflow);
    return static_cast<float>(value);
}

std::int16_t round_to_integer(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) raise(message::overflow);
    return static_cast<std::int16_t>(rounded);
}

std::int32_t round_to_long(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) raise(message::overflow);
    return static_cast<std::int32_t>(rounded);
}

double floor_real(double value) { return std::floor(value); }

std::string lower_case(std::string_view text) {
    std::string lowered(text);
    for (char& character : lowered) {
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    return lowered;
}

std::string trim_spaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string spaces(int count) {
    if (count < 0) raise(message::illegal_function_call);
    return std::string(static_cast<std::size_t>(count), ' ');
}

}  // namespace console
