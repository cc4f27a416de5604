#include "console/files/plain_file.h"

#include <array>

namespace console {

OwnedFile open_file(const std::filesystem::path& path, const char* mode) {
    return OwnedFile(std::fopen(path.c_str(), mode));
}

bool close_file(OwnedFile& file) { return file && std::fclose(file.release()) == 0; }

bool read_in_pieces(std::FILE* file, const std::function<void(std::string_view)>& piece) {
    std::array<char, 65536> buffer{};
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
        if (count > 0) piece(std::string_view(buffer.data(), count));
        if (count < buffer.size()) return std::ferror(file) == 0;
    }
}

bool write_text(std::FILE* file, std::string_view text) { return write_text(file, {text}); }

bool write_text(std::FILE* file, std::initializer_list<std::string_view> parts) {
    bool written = true;
    for (const std::string_view part : parts) {
        if (!part.empty() && std::fwrite(part.data(), 1, part.size(), file) != part.size()) written = false;
    }
    return std::fflush(file) == 0 && written;
}

}  // namespace console
