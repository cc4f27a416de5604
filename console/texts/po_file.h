#pragma once
// Reads a GNU gettext message catalogue (.po or .pot) as the build-time catalogue compiler needs
// it: each entry's context, source text, translation, flags and extracted comments. Plural forms
// are not taken; obsolete entries (#~) are skipped.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace console::catalogue_source {

struct PoEntry {
    int line = 0;  // where the entry starts in its file
    std::string context;  // msgctxt
    std::string source;   // msgid
    std::string translation;  // msgstr
    std::vector<std::string> flags;  // from "#," lines, such as "fuzzy"
    std::vector<std::string> extracted_comments;  // from "#." lines, without the "#. "
    bool has_context = false;
};

// A fault in a catalogue, with the file and line it is at.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every entry of the file, the header entry (empty msgid) included. Raises CatalogueError on a
// line the format does not allow.
std::vector<PoEntry> read_po_file(const std::filesystem::path& path);
std::vector<PoEntry> parse_po_text(const std::string& text, const std::string& file_name);

}  // namespace console::catalogue_source
