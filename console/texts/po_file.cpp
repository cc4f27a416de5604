/*
 * Turns gettext catalogue text into a list of entries, one line at a time. Each line either adds
 * to the entry being built or closes it, and flags record which of its parts have been seen, so
 * that keywords out of order are refused. Blank lines, the end of the text, and a comment or new
 * keyword after a translation close an entry. The first fault throws, so a caller gets the
 * complete list or none.
 */
#include "console/texts/po_file.h"

#include <fstream>
#include <sstream>

namespace console::catalogue_source {
namespace {

enum class Field { none, context, source, translation };

class Parser {
public:
    explicit Parser(std::string file_name) : file_name_(std::move(file_name)) {}

    std::vector<PoEntry> parse(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++line_number_;
            // Text with CRLF line ends leaves a carriage return here, which would otherwise hide
            // the closing quote.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            take_line(line);
        }
        // The last entry may have no blank line after it.
        finish_entry();
        // A member is not moved implicitly on return. This empties the parser, so each one serves
        // a single parse.
        return std::move(entries_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw CatalogueError(file_name_ + ":" + std::to_string(line_number_) + ": " + what);
    }

    void take_line(const std::string& line) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            finish_entry();
            return;
        }
        const std::string_view rest = std::string_view(line).substr(start);
        if (rest.starts_with("#~")) return;  // obsolete
        if (rest.starts_with("#")) {
            // A comment after msgstr belongs to the next entry, even with no blank line between
            // them; one before msgstr stays with the current entry.
            if (field_ != Field::none && seen_translation_) finish_entry();
            begin_if_needed();
            if (rest.starts_with("#.")) entry_.extracted_comments.push_back(trimmed(rest.substr(2)));
            if (rest.starts_with("#,")) take_flags(rest.substr(2));
            return;
        }
        if (rest.starts_with("\"")) {
            if (field_ == Field::none) fail("a string with no keyword before it");
            target() += quoted(rest);
            return;
        }
        const std::size_t space = rest.find_first_of(" \t");
        const std::string_view keyword = rest.substr(0, space);
        // A keyword alone on its line gets an empty value, which quoted() then refuses.
        const std::string_view value = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (keyword == "msgctxt" || keyword == "msgid") {
            // This must come before the checks below: it resets the flags, so a msgid straight
            // after a msgstr opens a new entry instead of counting as a second one.
            if (seen_translation_) finish_entry();
            begin_if_needed();
        }
        if (keyword == "msgctxt") {
            if (entry_.has_context || seen_source_) fail("msgctxt out of place");
            entry_.has_context = true;
            field_ = Field::context;
        } else if (keyword == "msgid") {
            if (seen_source_) fail("a second msgid in one entry");
            seen_source_ = true;
            field_ = Field::source;
        } else if (keyword == "msgstr") {
            if (!seen_source_ || seen_translation_) fail("msgstr out of place");
            seen_translation_ = true;
            field_ = Field::translation;
        } else if (keyword == "msgid_plural" || keyword.starts_with("msgstr[")) {
            fail("plural forms are not used by these catalogues");
        } else {
            fail("unknown keyword " + std::string(keyword));
        }
        // Assigns the first string; the quoted lines that follow append to the same field. So
        // msgid "" followed by "ab" and "cd" gives abcd.
        target() = quoted(trimmed(value));
    }

    void take_flags(std::string_view text) {
        std::string flag;
        // The added comma flushes the last flag: " fuzzy, c-format" gives fuzzy and c-format.
        // Spaces before a flag are skipped, and empty flags are dropped.
        for (const char character : std::string(text) + ",") {
            if (character == ',') {
                if (!flag.empty()) entry_.flags.push_back(trimmed(flag));
                flag.clear();
            } else if (character != ' ' || !flag.empty()) {
                flag += character;
            }
        }
    }

    // The field that the latest keyword chose. Both callers make sure that one is chosen, so the
    // default case means the translation.
    std::string& target() {
        switch (field_) {
        case Field::context: return entry_.context;
        case Field::source: return entry_.source;
        default: return entry_.translation;
        }
    }

    static std::string trimmed(std::string_view text) {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) return "";
        const std::size_t last = text.find_last_not_of(" \t");
        return std::string(text.substr(first, last - first + 1));
    }

    // The contents of one C-style string literal, which must fill the rest of the line.
    std::string quoted(std::string_view text) const {
        if (text.size() < 2 || text.front() != '"' || text.back() != '"') fail("a string that is not in double quotes");
        std::string value;
        for (std::size_t index = 1; index + 1 < text.size(); ++index) {
            const char character = text[index];
            if (character == '"') fail("a double quote inside a string that is not escaped");
            if (character != '\\') {
                value += character;
                continue;
            }
            // Steps onto the escaped character, which must lie before the closing quote. In "ab\"
            // the backslash is at 3, so index becomes 4, the closing quote itself, and the string
            // is refused.
            if (++index + 1 >= text.size()) fail("a string that ends in a backslash");
            switch (text[index]) {
            case 'n': value += '\n'; break;
            case 't': value += '\t'; break;
            case '"': value += '"'; break;
            case '\\': value += '\\'; break;
            default: fail(std::string("an escape these catalogues do not use: \\") + text[index]);
            }
        }
        return value;
    }

    // The entry's line is that of its first comment or keyword, not necessarily of its msgid.
    void begin_if_needed() {
        if (in_entry_) return;
        in_entry_ = true;
        entry_ = PoEntry{};
        entry_.line = line_number_;
    }

    void finish_entry() {
        if (!in_entry_) return;
        // The error names the line that closed the entry, not the one it started on.
        if (seen_source_ && !seen_translation_) fail("an entry without msgstr");
        // Comments with no msgid after them produce no entry.
        if (seen_source_) entries_.push_back(std::move(entry_));
        in_entry_ = false;
        seen_source_ = false;
        seen_translation_ = false;
        field_ = Field::none;
    }

    std::string file_name_;
    int line_number_ = 0;
    std::vector<PoEntry> entries_;
    PoEntry entry_;
    bool in_entry_ = false;
    bool seen_source_ = false;
    bool seen_translation_ = false;
    Field field_ = Field::none;
};

}  // namespace

std::vector<PoEntry> parse_po_text(const std::string& text, const std::string& file_name) {
    return Parser(file_name).parse(text);
}

std::vector<PoEntry> read_po_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw CatalogueError(path.string() + ": cannot be read");
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail state of text, but str() still returns an
    // empty string, so the result is an empty list.
    text << file.rdbuf();
    return parse_po_text(text.str(), path.string());
}

}  // namespace console::catalogue_source
