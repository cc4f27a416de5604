#pragma once
// The message catalogues compiled into the programs: one per language, each holding every text of
// the template (console/texts/text_ids.h names them), in the console's code page 437 bytes.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "console/texts/text_ids.h"

namespace console {

// The codes of the languages built in ("cs", "en"), in the order of their catalogues.
std::span<const std::string_view> language_codes();

// The text in the catalogue `language` (an index into language_codes()).
std::string_view catalogue_text(std::size_t language, Text text);

// The language every program shows when none is chosen.
inline constexpr std::string_view default_language = "cs";

// The index of the language with the code, or nothing when none is built in.
std::optional<std::size_t> language_index(std::string_view code);

}  // namespace console
