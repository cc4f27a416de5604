// Build step: compiles the message catalogues into the programs. The template (.pot) names every
// text by its msgctxt and gives its field, the room it has where it is drawn, in an extracted
// comment: "#. field: 12" for one row of at most 12 characters, "#. field: 79x12" for at most 12
// rows of at most 79. Each language is one .po file named by its code (cs.po, en.po). A text is
// refused when it does not fit its field, holds a character the console's code page 437 font
// cannot show or a control code, or names a text the template does not have; an untranslated or
// fuzzy entry shows the template's source text.
//
// Usage: compile_catalogues TEMPLATE.pot OUTPUT_HEADER OUTPUT_SOURCE LANGUAGE.po...

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/font/cp437_unicode.h"
#include "console/texts/po_file.h"

namespace console::catalogue_source {
namespace {

namespace fs = std::filesystem;

struct Field {
    int columns = 0;
    int rows = 1;
};

struct TemplateText {
    std::string name;
    std::string source;  // code page 437 bytes
    Field field;
};

struct Language {
    std::string code;
    std::vector<std::string> texts;  // by the template's order, code page 437 bytes
};

std::string where(const std::string& file, const PoEntry& entry) { return file + ":" + std::to_string(entry.line) + ": "; }

bool is_identifier(const std::string& name) {
    if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

bool is_language_code(const std::string& code) {
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const std::size_t letters = code.find('_') == std::string::npos ? code.size() : code.find('_');
    if (letters < 2 || letters > 3 || !std::all_of(code.begin(), code.begin() + static_cast<long>(letters), lower)) return false;
    if (letters == code.size()) return true;
    return code.size() == letters + 3 && upper(code[letters + 1]) && upper(code[letters + 2]);
}

// "field: 12" or "field: 79x12" among the extracted comments.
std::optional<Field> field_of(const PoEntry& entry) {
    for (const std::string& comment : entry.extracted_comments) {
        if (!comment.starts_with("field:")) continue;
        Field field;
        int read = 0;
        const std::string value = comment.substr(6);
        if (std::sscanf(value.c_str(), " %dx%d%n", &field.columns, &field.rows, &read) == 2 && read == static_cast<int>(value.size())) {
        } else if (std::sscanf(value.c_str(), " %d%n", &field.columns, &read) == 1 && read == static_cast<int>(value.size())) {
            field.rows = 1;
        } else {
            return std::nullopt;
        }
        if (field.columns < 1 || field.columns > 80 || field.rows < 1 || field.rows > 30) return std::nullopt;
        return field;
    }
    return std::nullopt;
}

// The next code point of UTF-8 text, or nothing for a malformed sequence.
std::optional<char32_t> next_code_point(const std::string& text, std::size_t& index) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(index++);
    if (first < 0x80) return first;
    const int extra = first >= 0xF0 && first < 0xF8 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (extra < 0 || index + static_cast<std::size_t>(extra) > text.size()) return std::nullopt;
    char32_t code_point = first & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const unsigned char next = byte(index++);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    return code_point;
}

// The bytes the console prints for control codes instead of drawing a glyph.
bool is_control_byte(unsigned char byte) {
    return byte == 0 || (byte >= 7 && byte <= 13) || (byte >= 28 && byte <= 31);
}

// The text in code page 437 bytes, each row checked against the field.
std::string console_bytes(const std::string& text, const Field& field, const std::string& at, const std::string& name) {
    std::string bytes;
    int rows = 1;
    int columns = 0;
    int widest = 0;
    for (std::size_t index = 0; index < text.size();) {
        const std::optional<char32_t> code_point = next_code_point(text, index);
        if (!code_point) throw CatalogueError(at + name + ": the text is not UTF-8");
        if (*code_point == U'\n') {
            if (field.rows == 1) throw CatalogueError(at + name + ": its field is one row; the text has a line break");
            ++rows;
            columns = 0;
            bytes += '\n';
            continue;
        }
        const auto found = std::find(cp437_unicode.begin(), cp437_unicode.end(), *code_point);
        const auto byte = static_cast<unsigned char>(found - cp437_unicode.begin());
        if (found == cp437_unicode.end() || is_control_byte(byte)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*code_point));
            throw CatalogueError(at + name + ": the console cannot show the character " + code);
        }
        bytes += static_cast<char>(byte);
        widest = std::max(widest, ++columns);
    }
    if (widest > field.columns) {
        throw CatalogueError(at + name + ": the text is " + std::to_string(widest) +
                             " characters wide; its field holds " + std::to_string(field.columns));
    }
    if (rows > field.rows) {
        throw CatalogueError(at + name + ": the text has " + std::to_string(rows) + " rows; its field holds " +
                             std::to_string(field.rows));
    }
    return bytes;
}

std::vector<TemplateText> read_template(const fs::path& path) {
    std::vector<TemplateText> texts;
    const std::string file = path.string();
    for (const PoEntry& entry : read_po_file(path)) {
        if (entry.source.empty()) continue;  // the header
        const std::string at = where(file, entry);
        if (!entry.has_context || !is_identifier(entry.context)) {
            throw CatalogueError(at + "every text needs a msgctxt of lower-case letters, digits and underscores");
        }
        if (std::any_of(texts.begin(), texts.end(), [&](const TemplateText& text) { return text.name == entry.context; })) {
            throw CatalogueError(at + entry.context + ": named twice");
        }
        const std::optional<Field> field = field_of(entry);
        if (!field) throw CatalogueError(at + entry.context + ": no \"#. field: COLUMNS\" or \"#. field: COLUMNSxROWS\" comment");
        texts.push_back({entry.context, console_bytes(entry.source, *field, at, entry.context), *field});
    }
    if (texts.empty()) throw CatalogueError(file + ": no texts");
    return texts;
}

Language read_language(const fs::path& path, const std::vector<TemplateText>& texts, const std::vector<PoEntry>& template_entries) {
    Language language{path.stem().string(), {}};
    const std::string file = path.string();
    if (!is_language_code(language.code)) {
        throw CatalogueError(file + ": the file's name is not a language code (such as de.po or pt_BR.po)");
    }
    for (const TemplateText& text : texts) language.texts.push_back(text.source);
    std::vector<bool> translated(texts.size(), false);
    for (const PoEntry& entry : read_po_file(path)) {
        if (entry.source.empty() && !entry.has_context) continue;  // the header
        const std::string at = where(file, entry);
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const TemplateText& text) { return text.name == entry.context; });
        if (!entry.has_context || found == texts.end()) {
            throw CatalogueError(at + "the template has no text " + (entry.has_context ? entry.context : "without msgctxt"));
        }
        const auto index = static_cast<std::size_t>(found - texts.begin());
        if (translated[index]) throw CatalogueError(at + entry.context + ": translated twice");
        translated[index] = true;
        const auto source = std::find_if(template_entries.begin(), template_entries.end(),
                                         [&](const PoEntry& e) { return e.has_context && e.context == entry.context; });
        if (source->source != entry.source) {
            throw CatalogueError(at + entry.context + ": the msgid is not the template's (merge the file with the template again)");
        }
        const bool fuzzy = std::find(entry.flags.begin(), entry.flags.end(), "fuzzy") != entry.flags.end();
        if (fuzzy || entry.translation.empty()) continue;
        language.texts[index] = console_bytes(entry.translation, found->field, at, entry.context);
    }
    return language;
}

// A C++ string literal of the bytes: every byte that is not a plain letter, digit or blank as a
// three-digit octal escape, which no following character can extend.
std::string literal(const std::string& bytes) {
    std::string text = "\"";
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == ' ') {
            text += character;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            text += escape;
        }
    }
    return text + "\"";
}

// The source text as a comment: one row, printable ASCII.
std::string comment(const std::string& bytes) {
    std::string text;
    for (const char character : bytes) text += character == '\n' ? '|' : (character >= ' ' && character < 127 ? character : '?');
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void write_header(const fs::path& path, const std::vector<TemplateText>& texts) {
    std::ofstream file(path, std::ios::trunc);
    if (!file) throw CatalogueError("cannot write " + path.string());
    file << "// Generated at build time by compile_catalogues from the message catalogue template. Do not edit.\n"
         << "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\nnamespace console {\n\n"
         << "// Every text the programs show, by its name in the catalogues.\n"
         << "enum class Text : std::uint16_t {\n";
    for (const TemplateText& text : texts) {
        file << "    " << text.name << ",  // " << text.field.columns;
        if (text.field.rows > 1) file << "x" << text.field.rows;
        file << ": " << comment(text.source) << "\n";
    }
    file << "};\n\ninline constexpr std::size_t text_count = " << texts.size() << ";\n\n}  // namespace console\n";
}

void write_source(const fs::path& path, const std::vector<Language>& languages) {
    std::ofstream file(path, std::ios::trunc);
    if (!file) throw CatalogueError("cannot write " + path.string());
    file << "// Generated at build time by compile_catalogues from the message catalogues. Do not edit.\n"
         << "#include \"console/texts/catalogues.h\"\n\n#include <array>\n\nnamespace console {\nnamespace {\n\n"
         << "constexpr std::array<std::string_view, " << languages.size() << "> codes{";
    for (const Language& language : languages) file << literal(language.code) << ", ";
    file << "};\n\nconstexpr std::array<std::array<std::string_view, text_count>, " << languages.size() << "> texts{{\n";
    for (const Language& language : languages) {
        file << "    {{\n";
        for (const std::string& text : language.texts) file << "        " << literal(text) << ",\n";
        file << "    }},\n";
    }
    file << "}};\n\n}  // namespace\n\n"
         << "std::span<const std::string_view> language_codes() { return codes; }\n\n"
         << "std::string_view catalogue_text(std::size_t language, Text text) {\n"
         << "    return texts.at(language).at(static_cast<std::size_t>(text));\n}\n\n}  // namespace console\n";
}

}  // namespace
}  // namespace console::catalogue_source

int main(int argc, char** argv) {
    using namespace console::catalogue_source;
    if (argc < 5) {
        std::cerr << "usage: compile_catalogues TEMPLATE.pot OUTPUT_HEADER OUTPUT_SOURCE LANGUAGE.po...\n";
        return 2;
    }
    try {
        const std::vector<TemplateText> texts = read_template(argv[1]);
        const std::vector<PoEntry> template_entries = read_po_file(argv[1]);
        std::vector<Language> languages;
        for (int index = 4; index < argc; ++index) {
            Language language = read_language(argv[index], texts, template_entries);
            if (std::any_of(languages.begin(), languages.end(), [&](const Language& l) { return l.code == language.code; })) {
                throw CatalogueError(std::string(argv[index]) + ": a second catalogue of " + language.code);
            }
            languages.push_back(std::move(language));
        }
        write_header(argv[2], texts);
        write_source(argv[3], languages);
        return 0;
    } catch (const CatalogueError& error) {
        std::cerr << "compile_catalogues: " << error.what() << '\n';
        return 1;
    }
}
