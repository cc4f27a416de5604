/*
 * Converts a level between its text form and a title with a grid of tile codes. One character
 * string serves both directions: a character's position in it is its code, so reading and writing
 * cannot disagree. Parsing checks the title, then the number of rows, then the cells, and throws
 * at the first failed check, so a level that is too short is reported as such even when an earlier
 * row holds a bad character. Formatting goes the other way and throws std::invalid_argument for
 * values that have no character.
 */
#include "tools/content/level_source.h"

#include <stdexcept>

#include "tools/content/source_error.h"
#include "tools/content/text_lines.h"

namespace tools {

namespace {

// Character of each tile code from 0 to 15.
constexpr std::string_view tile_characters = ".#SDoFT+89abcdef";

bool printable(char character) { return character >= ' ' && character <= '~'; }

std::string describe(char character) {
    if (printable(character)) return std::string("'") + character + "'";
    static constexpr char hex[] = "0123456789ABCDEF";
    // The cast keeps bytes from 0x80 up positive where char is signed; a negative value would
    // index outside hex. A tab, byte 9, becomes "byte 0x09".
    const auto byte = static_cast<unsigned char>(character);
    return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 15];
}

}  // namespace

std::optional<std::int16_t> tile_for_character(char character) {
    // The position found is the code: 'o' gives 4 and 'a' gives 10. Case matters, since 'F' is 5
    // but 'f' is 15.
    const auto index = tile_characters.find(character);
    if (index == std::string_view::npos) return std::nullopt;
    return static_cast<std::int16_t>(index);
}

std::optional<char> character_for_tile(std::int16_t code) {
    if (code < 0 || code >= static_cast<int>(tile_characters.size())) return std::nullopt;
    return tile_characters[static_cast<std::size_t>(code)];
}

LevelSource parse_level(std::string_view text) {
    auto lines = split_lines(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) throw SourceError(1, 0, "the title line is missing");

    LevelSource level;
    const std::string_view title = lines[0];
    if (title.size() > level_title_length) {
        throw SourceError(1, level_title_length + 1,
                          "the title is longer than " + std::to_string(level_title_length) + " characters");
    }
    for (std::size_t column = 0; column < title.size(); ++column) {
        if (!printable(title[column])) {
            throw SourceError(1, static_cast<int>(column) + 1,
                              "the title holds " + describe(title[column]) + ", which is not a printable character");
        }
    }
    level.title = std::string(title);
    // Longer titles were refused above, so this can pad but not cut: "Cave" gains 12 spaces.
    level.title.resize(level_title_length, ' ');

    const int row_count = static_cast<int>(lines.size()) - 1;
    if (row_count < level_side) {
        throw SourceError(static_cast<int>(lines.size()) + 1, 0,
                          "the level ends after " + std::to_string(row_count) + " of its " +
                              std::to_string(level_side) + " rows");
    }
    if (row_count > level_side) {
        throw SourceError(level_side + 2, 0, "the level has more than " + std::to_string(level_side) + " rows");
    }
    for (int y = 0; y < level_side; ++y) {
        const std::string_view row = lines[static_cast<std::size_t>(y) + 1];
        const int line = y + 2;
        // Stops at the shorter of the row and the grid, so a bad character within the grid is
        // reported before a wrong length, and no cell outside the grid is written.
        for (int x = 0; x < level_side && x < static_cast<int>(row.size()); ++x) {
            const auto code = tile_for_character(row[static_cast<std::size_t>(x)]);
            if (!code) {
                throw SourceError(line, x + 1, describe(row[static_cast<std::size_t>(x)]) +
                                                   " is no cell of the legend (.#SDoFT+ or 8, 9, a to f)");
            }
            level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = *code;
        }
        if (row.size() != level_side) {
            // The column is that of the first missing or first surplus cell: 46 for a row of 45,
            // 50 for a row of 60.
            throw SourceError(line, static_cast<int>(std::min(row.size(), std::size_t{level_side})) + 1,
                              "the row has " + std::to_string(row.size()) + " cells, it needs " +
                                  std::to_string(level_side));
        }
    }
    return level;
}

std::string format_level(const LevelSource& level) {
    std::string title = level.title;
    for (const char character : title) {
        if (!printable(character)) {
            throw std::invalid_argument("the title holds " + describe(character) +
                                        ", which a level source cannot hold");
        }
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();

    std::string text = title + "\n";
    for (int y = 0; y < level_side; ++y) {
        for (int x = 0; x < level_side; ++x) {
            const std::int16_t code = level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            const auto character = character_for_tile(code);
            if (!character) {
                throw std::invalid_argument("the cell at column " + std::to_string(x) + ", row " +
                                            std::to_string(y) + " holds code " + std::to_string(code) +
                                            ", which a level source cannot hold (only 0 to 15)");
            }
            text += *character;
        }
        text += '\n';
    }
    return text;
}

}  // namespace tools
