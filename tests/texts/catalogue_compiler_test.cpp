// The build step that compiles the message catalogues: it refuses a catalogue whose text does not
// fit its field or cannot be shown, and compiles a good one into the table of every language.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace {

// Runs the built catalogue compiler as a child process and judges it from outside, by its exit
// status, its messages and the two files it generates. Each test enters a fresh scratch directory
// before it writes its catalogues, because the names it writes and passes to the compiler are
// relative to the working directory. A table of faulty inputs covers the refusals; the tests after
// it take the project's own catalogues and a good pair of small ones.
const std::string compiler = std::string(KVAPLIN_BINARY_DIR) + "/console/texts/compile_catalogues";
const std::string languages = std::string(KVAPLIN_SOURCE_DIR) + "/languages";

// Binary mode keeps the bytes as given. The assertion needs a function that returns void, and when
// it fails it leaves only this helper: the calling test goes on.
void write_text(const std::string& name, const std::string& text) {
    std::ofstream file(name, std::ios::binary);
    file << text;
    ASSERT_TRUE(file) << name;
}

// A file that cannot be opened gives "", so a search for an expected text in it fails and the test
// reports it.
std::string read_text(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the compiler on the files in the working directory; what it writes to standard error comes
// back as the output.
test_support::ProgramRun compile(const std::string& template_file, const std::string& catalogues) {
    // run_command collects standard output only, hence the 2>&1. The arguments are not quoted,
    // which lets `catalogues` hold several names parted by spaces, as in "fr.po de.po".
    return test_support::run_command(compiler + " " + template_file + " text_ids.h table.cpp " + catalogues + " 2>&1");
}

// A template of two texts: a menu entry of 12 columns and a text of two rows of 20.
const std::string small_template = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#. field: 12
msgctxt "menu_play"
msgid "Hrat KVAPLIN"
msgstr ""

#. A text of two rows.
#. field: 20x2
msgctxt "two_rows"
msgid "prvni radek\ndruhy radek"
msgstr ""
)";

// `name` becomes the last part of the test's name, so it must be unique and made of letters,
// digits and underscores.
struct Refused {
    std::string name;
    std::string template_text;
    std::string catalogue;  // the file de.po
    std::string said;       // part of the compiler's message
};

class RefusedCatalogue : public ::testing::TestWithParam<Refused> {};

// Status 1 is asked for exactly: a compiler that crashed gives -1 and one that the shell cannot
// find gives 127, and neither counts as a refusal.
TEST_P(RefusedCatalogue, StopsTheBuildWithTheReason) {
    const Refused& c = GetParam();
    test_support::ScratchDirectory directory;
    write_text("kvaplin.pot", c.template_text);
    write_text("de.po", c.catalogue);
    const test_support::ProgramRun run = compile("kvaplin.pot", "de.po");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
}

// In these strings \\n reaches the file as a backslash and an n, for the compiler to unescape,
// while \n ends a line of the catalogue. Widths count characters: "KVAPLIN spielen" is 7 + 1 + 7 =
// 15 against 12. The line number in a message is that of the entry's start, its comments included,
// but a syntax fault names its own line.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCatalogue,
    ::testing::Values(
        Refused{"one_column_too_long", small_template,
                "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"KVAPLIN spielen\"\n",
                "de.po:1: menu_play: the text is 15 characters wide; its field holds 12"},
        Refused{"a_row_too_long", small_template,
                "msgctxt \"two_rows\"\nmsgid \"prvni radek\\ndruhy radek\"\nmsgstr \"erste Zeile\\nzweite Zeile, viel zu lang\"\n",
                "two_rows: the text is 26 characters wide; its field holds 20"},
        Refused{"too_many_rows", small_template,
                "msgctxt \"two_rows\"\nmsgid \"prvni radek\\ndruhy radek\"\nmsgstr \"eins\\nzwei\\ndrei\"\n",
                "two_rows: the text has 3 rows; its field holds 2"},
        Refused{"a_line_break_in_a_one_row_field", small_template,
                "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Spielen\\n\"\n", "its field is one row"},
        Refused{"a_character_without_a_glyph", small_template,
                "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Hra\xC5\xA5\"\n",  // U+0165, not in code page 437
                "cannot show the character U+0165"},
        Refused{"a_control_code", small_template,
                "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Spielen\\t\"\n", "cannot show the character U+0009"},
        Refused{"a_text_the_template_lacks", small_template,
                "msgctxt \"menu_start\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Spielen\"\n", "the template has no text menu_start"},
        Refused{"an_old_source_text", small_template,
                "msgctxt \"menu_play\"\nmsgid \"Hrat\"\nmsgstr \"Spielen\"\n", "menu_play: the msgid is not the template's"},
        Refused{"translated_twice", small_template,
                "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Spielen\"\n\n"
                "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Los\"\n",
                "menu_play: translated twice"},
        Refused{"a_template_text_without_a_field", "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"\"\n", "",
                "menu_play: no \"#. field: COLUMNS\""},
        Refused{"a_template_text_wider_than_its_field", "#. field: 4\nmsgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"\"\n", "",
                "kvaplin.pot:1: menu_play: the text is 12 characters wide; its field holds 4"},
        Refused{"a_syntax_fault", small_template, "msgctxt \"menu_play\"\nmsgid Hrat\nmsgstr \"\"\n",
                "de.po:2: a string that is not in double quotes"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return info.param.name; });

TEST(CatalogueCompiler, RefusesTheProjectsOwnCatalogueWithAMenuEntryOneCharacterTooLong) {
    std::string english = read_text(languages + "/en.po");
    const std::string entry = "msgstr \"Play KVAPLIN\"";
    const std::size_t at = english.find(entry);
    // Stops here when the entry is worded otherwise in en.po; replace would throw
    // std::out_of_range at npos.
    ASSERT_NE(at, std::string::npos);
    english.replace(at, entry.size(), "msgstr \"Play KVAPLIN!\"");
    test_support::ScratchDirectory directory;
    write_text("en.po", english);
    // The template and cs.po come unchanged from the project; en.po is the altered copy in the
    // scratch directory. "Play KVAPLIN!" has 4 + 1 + 7 + 1 = 13 characters, one more than the
    // field.
    const test_support::ProgramRun run = compile(languages + "/kvaplin.pot", languages + "/cs.po en.po");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("menu_play: the text is 13 characters wide; its field holds 12"), std::string::npos) << run.output;
}

TEST(CatalogueCompiler, CompilesEveryLanguageWithUntranslatedAndFuzzyTextsInTheSourceLanguage) {
    test_support::ScratchDirectory directory;
    write_text("kvaplin.pot", small_template);
    // UTF-8 é is byte 130 of code page 437; a fuzzy entry and a missing one show the source text.
    write_text("fr.po", "msgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Jou\xC3\xA9\"\n");
    write_text("de.po", "#, fuzzy\nmsgctxt \"menu_play\"\nmsgid \"Hrat KVAPLIN\"\nmsgstr \"Spielen\"\n");
    const test_support::ProgramRun run = compile("kvaplin.pot", "fr.po de.po");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string table = read_text("table.cpp");
    // The codes are the catalogues' file names without .po, in the order of the command line.
    EXPECT_NE(table.find("codes{\"fr\", \"de\", }"), std::string::npos) << table;
    // The table writes the byte as an octal escape: 130 = 2 * 64 + 2, which is 202 in octal.
    EXPECT_NE(table.find("\"Jou\\202\""), std::string::npos) << table;
    // The one search that must find nothing: the fuzzy German text may not reach the table.
    EXPECT_EQ(table.find("Spielen"), std::string::npos) << table;
    // Neither catalogue has two_rows, so its source text stands in; octal 012 is the line break.
    EXPECT_NE(table.find("\"prvni radek\\012druhy radek\""), std::string::npos) << table;
    const std::string ids = read_text("text_ids.h");
    EXPECT_NE(ids.find("    menu_play,"), std::string::npos) << ids;
    EXPECT_NE(ids.find("    two_rows,"), std::string::npos) << ids;
    // The template has three entries, but its header, the one with the empty msgid, is not
    // counted.
    EXPECT_NE(ids.find("text_count = 2;"), std::string::npos) << ids;
}

}  // namespace
