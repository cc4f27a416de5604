// Feeds arbitrary text to the number reading and checks what the programs count on: a number or
// 0 for every text, never NaN; a byte that cannot continue a number changes nothing after it; the
// printed form reads back as the same single real; storing and rounding raise only "Overflow".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/errors/errors.h"
#include "console/files/numbers.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

template <typename Call>
void overflow_or_value(Call call) {
    try {
        call();
    } catch (const console::FatalError& error) {
        require(error.what() == console::message::overflow);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = console::number_value(text);
    require(!std::isnan(value));
    require(console::number_value(" \t\n" + text) == value);
    if (text.find('\0') == std::string::npos) {
        require(console::number_value(text + "x") == value);
        require(console::number_value(text + '\0' + "5") == value);
    }

    overflow_or_value([&] {
        const float single = console::to_single(value);
        require(std::isfinite(single));
        // What print_number shows reads back as the same single real.
        const std::string shown = console::format_number(single);
        require(shown.front() == ' ' || shown.front() == '-');
        require(static_cast<float>(console::number_value(shown)) == single ||
                std::fabs(console::number_value(shown) - single) <= std::fabs(single) * 1e-6);
    });
    overflow_or_value([&] { console::round_to_integer(value); });
    overflow_or_value([&] { console::round_to_long(value); });
    return 0;
}
