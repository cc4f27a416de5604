/*
 * Checks the conversions between numbers and text, the rounding and range checks, and the small
 * text helpers. Most tests walk a table of inputs and expected results, and the failure output
 * names the input. The pieces build on one another: number_value lets a value too large for a
 * double become infinite, and to_single then refuses it with an error. Errors are compared by
 * their message, through fatal_message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/errors/errors.h"
#include "console/files/numbers.h"

namespace console {
namespace {

// Runs the call and returns the text of the FatalError it raises, or "no error" when it returns
// normally. An exception of another type is not caught and fails the test.
template <typename Call>
std::string fatal_message(Call call) {
    try {
        call();
    } catch (const FatalError& error) {
        return error.what();
    }
    return "no error";
}

// The sign position is a blank for zero and above, and negative zero counts as zero. Whole numbers
// such as 2147483647 keep all ten digits, although other reals are cut to seven.
TEST(FormatNumber, WholeNumbersHaveASignPositionAndNoLeadingZeros) {
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {0, " 0"},
        {-0.0, " 0"},
        {5, " 5"},
        {30, " 30"},
        {-8, "-8"},
        {99, " 99"},
        {32767, " 32767"},
        {-32768, "-32768"},
        {9999999, " 9999999"},
        {-9999999, "-9999999"},
        {2147483647, " 2147483647"},
        {-2147483648.0, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_number(c.number), c.text) << c.number;
}

TEST(FormatNumber, OtherRealsShowSevenSignificantDigits) {
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {2.5, " 2.5"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {0.1f, " .1"},  // a single real shows as the value it was written as
        {1.0 / 3.0, " .3333333"},
        {1234.5, " 1234.5"},
        {0.001, " .001"},
        {1.5e-9, " 1.5E-09"},
        {12345678.9, " 1.234568E+07"},
        {1e20, " 1E+20"},
        {-3e-30, "-3E-30"},
    };
    // 12345678.9 is rounded to seven digits, 1.234568, and takes the exponent form; the exponent
    // has at least two digits. Values below 1 lose the zero before the point.
    for (const auto& c : cases) EXPECT_EQ(format_number(c.number), c.text) << c.number;
}

TEST(FormatNumber, TrimmedGivesTheBareDigits) {
    EXPECT_EQ(trim_spaces(format_number(1)), "1");
    EXPECT_EQ(trim_spaces(format_number(99)), "99");
    EXPECT_EQ(trim_spaces(format_number(-8)), "-8");
}

// The longest valid start of the text counts, so "1e+" reads as 1 and a text without a number as
// 0. Hexadecimal values that fit 16 bits are signed: &HFFFF is -1, while &H10000 is 65536. The
// same holds at 32 bits, where &HFFFFFFFF is -1 and one more is 4294967296. A bare & means octal,
// so &17 is 8 + 7 = 15.
TEST(NumberValue, ReadsTheNumberAtTheStartOfTheText) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 7", 7},
        {"07", 7},
        {"7a", 7},
        {"2.5", 2.5},
        {"", 0},
        {"abc", 0},
        {"1e1", 10},
        {"1E1", 10},
        {"1d2", 100},
        {"1D-2", 0.01},
        {"-8", -8},
        {"+3", 3},
        {"\t\n 4", 4},
        {"-.5", -0.5},
        {"5.", 5},
        {"1.5.3", 1.5},
        {"12 3", 12},
        {"1e", 1},
        {"1e+", 1},
        {"2e-x", 2},
        {".", 0},
        {"-", 0},
        {"- 5", 0},
        {"\r7", 0},  // only blanks, tabs and line feeds are skipped
        {"&H1F", 31},
        {"&h1f", 31},
        {"&O17", 15},
        {"&o17", 15},
        {"&17", 15},
        {"&H", 0},
        {"&O8", 0},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H100000000", 4294967296.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1e-400", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(number_value(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberValue, ValuesBeyondTheDoublesAreInfinite) {
    EXPECT_EQ(number_value("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(number_value("-1d400"), -std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(number_value("1e300"), 1e300);
}

TEST(ToSingle, RaisesOverflowBeyondTheSingleRange) {
    EXPECT_EQ(to_single(2.5), 2.5f);
    EXPECT_EQ(to_single(number_value("3.4e38")), 3.4e38f);
    // The value lies just inside the largest single and rounds to it, so it must not be reported
    // as an overflow.
    EXPECT_EQ(to_single(-3.4028234e38), -std::numeric_limits<float>::max());
    EXPECT_EQ(fatal_message([] { to_single(number_value("1e39")); }), "Overflow");
    EXPECT_EQ(fatal_message([] { to_single(-1e39); }), "Overflow");
    EXPECT_EQ(fatal_message([] { to_single(number_value("1e400")); }), "Overflow");
}

TEST(Rounding, TiesGoToEven) {
    const struct {
        double value;
        int rounded;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
        {2.4, 2}, {2.6, 3}, {-2.6, -3}, {32767.4, 32767}, {-32768.5, -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(round_to_integer(c.value), c.rounded) << c.value;
        EXPECT_EQ(round_to_long(c.value), c.rounded) << c.value;
    }
    EXPECT_EQ(round_to_long(2147483646.5), 2147483646);
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would be
    // applied only after the literal.
    EXPECT_EQ(round_to_long(-2147483648.4), -2147483647 - 1);
}

TEST(Rounding, OutOfRangeRaisesOverflow) {
    // The range applies to the rounded value: 32767.5 is a tie that goes to 32768 and fails, while
    // -32768.5 above goes to -32768 and passes. NaN has no integer value and is refused too.
    for (const double value : {32767.5, -32768.6, 40000.0, -1e10, std::nan("")}) {
        EXPECT_EQ(fatal_message([value] { round_to_integer(value); }), "Overflow") << value;
    }
    for (const double value : {2147483647.5, -2147483648.6, 1e10, std::nan("")}) {
        EXPECT_EQ(fatal_message([value] { round_to_long(value); }), "Overflow") << value;
    }
    EXPECT_EQ(round_to_long(40000.0), 40000);
}

TEST(Rounding, FloorGoesTowardsMinusInfinity) {
    // Cutting off the fraction would give 0 here; going down gives -1.
    EXPECT_EQ(floor_real(-0.5), -1);
    EXPECT_EQ(floor_real(2.7), 2);
    EXPECT_EQ(floor_real(-3), -3);
}

TEST(TextHelpers, LowerCaseTouchesOnlyCapitalLetters) {
    EXPECT_EQ(lower_case("UROVEN 12.UR"), "uroven 12.ur");
    // The signs @ and [ stand directly beside A and Z in ASCII, so a range check that is off by
    // one shows here. Bytes from 0x80 up stay as they are.
    EXPECT_EQ(lower_case("@[`{\xc1\x80z"), "@[`{\xc1\x80z");
}

TEST(TextHelpers, TrimSpacesRemovesOnlyBlanks) {
    EXPECT_EQ(trim_spaces("  zed  "), "zed");
    // Tabs and line feeds stay, unlike at the start of a text given to number_value.
    EXPECT_EQ(trim_spaces("\t zed \n"), "\t zed \n");
    EXPECT_EQ(trim_spaces("   "), "");
    EXPECT_EQ(trim_spaces(""), "");
}

TEST(TextHelpers, SpacesGivesThatManyBlanks) {
    EXPECT_EQ(spaces(3), "   ");
    EXPECT_EQ(spaces(0), "");
    // A negative count is an error, not an empty text.
    EXPECT_EQ(fatal_message([] { spaces(-1); }), "Illegal function call");
}

}  // namespace
}  // namespace console
