/*
 * Feeds level and picture texts to the parsers and compares cells, titles and the text formatted
 * back from them. The helpers build a well-formed level text and change single characters in it,
 * so a malformed case differs from a good one in one place. Both malformed tests walk a table of
 * Malformed entries and compare the line and column carried by the SourceError.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/content/level_source.h"
#include "tools/content/picture_source.h"
#include "tools/content/source_error.h"

namespace {

// The line end is included, so a row takes level_side + 1 characters in the text.
std::string row_of(char fill) { return std::string(tools::level_side, fill) + "\n"; }

std::string level_text(const std::string& title = "Test") {
    std::string text = title + "\n";
    for (int y = 0; y < tools::level_side; ++y) text += row_of('.');
    return text;
}

// Replaces the character at (x, y) of a level text made by level_text().
std::string with_cell(std::string text, int x, int y, char character) {
    // The first line end closes the title, so row y starts after y more of them. The text keeps
    // its length, which lets calls be nested.
    std::size_t line_start = text.find('\n') + 1;
    for (int row = 0; row < y; ++row) line_start = text.find('\n', line_start) + 1;
    text[line_start + static_cast<std::size_t>(x)] = character;
    return text;
}

TEST(LevelSource, ReadsTitleAndCellsByColumnAndRow) {
    const auto level = tools::parse_level(with_cell(with_cell(level_text("Prvni"), 3, 0, 'S'), 0, 5, '#'));
    EXPECT_EQ(level.title, "Prvni           ");
    EXPECT_EQ(level.cells[3][0], 2);
    EXPECT_EQ(level.cells[0][5], 1);
    // With x and y swapped, the wall set at (0, 5) would turn up here as 1.
    EXPECT_EQ(level.cells[5][0], 0);
}

TEST(LevelSource, EveryCodeFrom0To15RoundTrips) {
    std::string text = level_text("  Mezery");  // leading blanks stay
    const std::string legend = ".#SDoFT+89abcdef";
    // A character's position in the legend is its code, and it goes to the column of the same
    // number in row 7.
    for (std::size_t code = 0; code < legend.size(); ++code) text = with_cell(text, static_cast<int>(code), 7, legend[code]);
    const auto level = tools::parse_level(text);
    for (std::size_t code = 0; code < legend.size(); ++code) EXPECT_EQ(level.cells[code][7], static_cast<int>(code));
    EXPECT_EQ(tools::format_level(level), text);
}

TEST(LevelSource, AcceptsWindowsLineEndsAndTrailingEmptyLines) {
    // Column 48 stands right before the line end and row 48 right before the extra empty lines,
    // where a stray carriage return or line would do damage.
    const std::string text = with_cell(with_cell(level_text("Okna"), 48, 0, 'S'), 0, 48, 'D');
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto level = tools::parse_level(crlf + "\r\n\n");
    // The same level as with plain line ends: no carriage return in the title or a cell.
    EXPECT_EQ(level.title, "Okna            ");
    EXPECT_EQ(level.cells[48][0], 2);
    EXPECT_EQ(level.cells[0][48], 3);
    EXPECT_EQ(tools::format_level(level), text);
}

// Lines and columns count from 1. Column 0 means that no single character is at fault, as with an
// empty file or missing rows.
struct Malformed {
    const char* what;
    std::string text;
    int line;
    int column;
};

TEST(LevelSource, MalformedSourcesNameLineAndColumn) {
    const std::string good = level_text();
    std::string short_row = good;
    // The second line end closes row 0, and the character before it is erased. That leaves 48
    // cells, so the error is at column 49, the first one missing.
    short_row.erase(short_row.find('\n', short_row.find('\n') + 1) - 1, 1);  // row 0 loses a cell
    std::string long_row = good;
    // Inserted before row 0's line end, this makes 50 cells, and column 50 is the first one too
    // many.
    long_row.insert(long_row.find('\n', long_row.find('\n') + 1), ".");
    const Malformed cases[] = {
        {"empty file", "", 1, 0},
        {"long title", level_text("Seventeen chars!!"), 1, 17},
        {"title with a tab", level_text("a\tb"), 1, 2},
        {"unknown cell", with_cell(good, 10, 4, 'x'), 6, 11},
        {"row too short", short_row, 2, 49},
        {"row too long", long_row, 2, 50},
        {"rows missing", good.substr(0, good.size() - 2 * (tools::level_side + 1)), 49, 0},
        {"rows too many", good + row_of('.'), 51, 0},
    };
    for (const Malformed& malformed : cases) {
        // A case that raises no error is noted with ADD_FAILURE, which lets the remaining cases
        // run.
        try {
            tools::parse_level(malformed.text);
            ADD_FAILURE() << malformed.what << ": no error";
        } catch (const tools::SourceError& error) {
            EXPECT_EQ(error.line(), malformed.line) << malformed.what << ": " << error.what();
            EXPECT_EQ(error.column(), malformed.column) << malformed.what << ": " << error.what();
        }
    }
}

TEST(LevelSource, FormatRefusesCodesWithoutCharacter) {
    auto level = tools::parse_level(level_text());
    // 16 and -1 lie just outside the codes 0 to 15. They are set in the parsed level directly,
    // since no source character stands for them.
    level.cells[4][9] = 16;
    EXPECT_THROW(tools::format_level(level), std::invalid_argument);
    level.cells[4][9] = -1;
    EXPECT_THROW(tools::format_level(level), std::invalid_argument);
}

TEST(PictureSource, ReadsHexDigitsRowByRowAndRoundTrips) {
    const auto picture = tools::parse_picture("01F\nabc\n");
    EXPECT_EQ(picture.columns, 3);
    EXPECT_EQ(picture.rows, 2);
    EXPECT_EQ(picture.at(2, 0), 15);
    EXPECT_EQ(picture.at(0, 1), 10);
    // Digits are read in either case but written as capitals, so only the second row changes on
    // the way back.
    EXPECT_EQ(tools::format_picture(picture), "01F\nABC\n");
}

TEST(PictureSource, MalformedSourcesNameLineAndColumn) {
    // The first row sets the width: after four digits, a row of three fails at column 4 and a row
    // of five at column 5. With 52 columns or 52 rows the error names the 52nd.
    const Malformed cases[] = {
        {"empty", "", 1, 0},
        {"not a digit", "0000\n00G0\n", 2, 3},
        {"short row", "0000\n000\n", 2, 4},
        {"long row", "0000\n00000\n", 2, 5},
        {"too wide", std::string(52, '0') + "\n", 1, 52},
        {"too tall", [] {
             std::string text;
             for (int row = 0; row < 52; ++row) text += "00\n";
             return text;
         }(), 52, 0},
    };
    for (const Malformed& malformed : cases) {
        try {
            tools::parse_picture(malformed.text);
            ADD_FAILURE() << malformed.what << ": no error";
        } catch (const tools::SourceError& error) {
            EXPECT_EQ(error.line(), malformed.line) << malformed.what << ": " << error.what();
            EXPECT_EQ(error.column(), malformed.column) << malformed.what << ": " << error.what();
        }
    }
}

}  // namespace
