// The console's language: which catalogue gives the texts that the programs and the console show.
#include "console/console.h"
#include "console/texts/catalogues.h"

namespace console {

bool Console::set_language(std::string_view code) {
    const std::optional<std::size_t> index = language_index(code);
    if (!index) return false;
    language_ = *index;
    return true;
}

std::string_view Console::language() const { return language_codes()[language_]; }

std::string_view Console::text(Text text) const { return catalogue_text(language_, text); }

}  // namespace console
