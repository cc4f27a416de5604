/*
 * Writes text to a C stream in parts. A part that fails does not stop the later ones or the flush,
 * but makes the result false.
 */
#include "console/files/plain_file.h"

namespace console {

bool write_text(std::FILE* file, std::string_view text) { return write_text(file, {text}); }

bool write_text(std::FILE* file, std::initializer_list<std::string_view> parts) {
    bool written = true;
    for (const std::string_view part : parts) {
        if (!part.empty() && std::fwrite(part.data(), 1, part.size(), file) != part.size()) written = false;
    }
    return std::fflush(file) == 0 && written;
}

}  // namespace console
