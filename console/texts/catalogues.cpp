/*
 * Finds a language by exact, case-sensitive search; the position of its code is also the index of
 * its catalogue.
 */
#include "console/texts/catalogues.h"

#include <algorithm>

namespace console {

std::optional<std::size_t> language_index(std::string_view code) {
    const std::span<const std::string_view> codes = language_codes();
    const auto found = std::find(codes.begin(), codes.end(), code);
    if (found == codes.end()) return std::nullopt;
    return static_cast<std::size_t>(found - codes.begin());
}

}  // namespace console
