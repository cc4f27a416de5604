// Build step: writes the console's code page 437 font as a C++ source file. Every byte's glyph
// comes from the Linux console font through its Unicode table, or, for the few characters that
// the console font lacks, from the glyphs the project draws itself; bytes 0 and 32 are blank.
//
// Usage: generate_font_glyphs <console font .psf.gz> <drawn glyphs .txt> <output .cpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "console/font/cp437_unicode.h"
#include "console/font/psf_font.h"
#include "console/font/drawn_glyphs.h"

namespace console::font_source {
namespace {

std::string code_point_name(char32_t code_point) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
    return text;
}

std::array<Glyph, 256> build_font(const std::map<char32_t, Glyph>& console_font,
                                  const std::map<char32_t, Glyph>& drawn, int& taken_from_drawn) {
    std::array<Glyph, 256> glyphs{};
    taken_from_drawn = 0;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
        if (byte == 0 || byte == ' ') continue;  // blank
        const char32_t code_point = cp437_unicode[byte];
        if (const auto found = console_font.find(code_point); found != console_font.end()) {
            glyphs[byte] = found->second;
        } else if (const auto fallback = drawn.find(code_point); fallback != drawn.end()) {
            glyphs[byte] = fallback->second;
            ++taken_from_drawn;
        } else {
            throw std::runtime_error("no 8 x 16 glyph for byte " + std::to_string(byte) + " (" +
                                     code_point_name(code_point) + ") in the console font or the drawn glyphs");
        }
    }
    return glyphs;
}

void write_source(const std::array<Glyph, 256>& glyphs, const std::filesystem::path& output,
                  const std::filesystem::path& console_font, const std::filesystem::path& drawn) {
    std::ofstream file(output, std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + output.string());
    file << "// Generated at build time by generate_font_glyphs from\n// " << console_font.string() << "\n// and "
         << drawn.filename().string() << ". Do not edit.\n"
         << "#include \"console/font/font.h\"\n\n"
         << "namespace console {\n\nnamespace {\n\n"
         << "constexpr std::array<Glyph, 256> glyphs{{\n";
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
        file << "    {{";
        for (std::size_t row = 0; row < glyphs[byte].size(); ++row) {
            char text[8];
            std::snprintf(text, sizeof text, "0x%02X", glyphs[byte][row]);
            file << (row == 0 ? "" : ", ") << text;
        }
        file << "}},  // " << byte << ' ' << code_point_name(cp437_unicode[byte]) << '\n';
    }
    file << "}};\n\n}  // namespace\n\n"
         << "const std::array<Glyph, 256>& font_glyphs() { return glyphs; }\n\n"
         << "}  // namespace console\n";
    if (!file.flush()) throw std::runtime_error("cannot write " + output.string());
}

}  // namespace
}  // namespace console::font_source

int main(int argument_count, char** arguments) {
    using namespace console::font_source;
    if (argument_count != 4) {
        std::cerr << "usage: generate_font_glyphs <console font .psf.gz> <drawn glyphs .txt> <output .cpp>\n";
        return 2;
    }
    try {
        const std::filesystem::path console_font_path = arguments[1];
        const std::filesystem::path drawn_path = arguments[2];
        const std::filesystem::path output = arguments[3];
        int taken_from_drawn = 0;
        const auto glyphs =
            build_font(read_psf_font(console_font_path), read_drawn_glyphs(drawn_path), taken_from_drawn);
        write_source(glyphs, output, console_font_path, drawn_path);
        std::cout << "generate_font_glyphs: 256 glyphs, " << taken_from_drawn << " of them drawn by the project\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "generate_font_glyphs: " << error.what() << '\n';
        return 1;
    }
}
