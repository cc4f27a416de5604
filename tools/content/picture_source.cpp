/*
 * Converts a picture between rows of hexadecimal digits and a flat list of colour numbers. The
 * first row sets the width and parsing holds the later rows to it, so the list ends up with
 * exactly columns times rows entries, which is what PictureSource::at relies on. Formatting walks
 * the pixels in the same order and writes capital digits, so a source with small letters comes
 * back in capitals.
 */
#include "tools/content/picture_source.h"

#include <stdexcept>

#include "tools/content/source_error.h"
#include "tools/content/text_lines.h"

namespace tools {

namespace {

constexpr std::string_view digits = "0123456789ABCDEF";

// Returns -1 for a character that is no digit, which parse_picture recognises by its sign; 'b' and
// 'B' both give 11.
int digit_value(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    return -1;
}

std::string describe(char character) {
    if (character >= ' ' && character <= '~') return std::string("'") + character + "'";
    const auto byte = static_cast<unsigned char>(character);
    return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 15];
}

}  // namespace

PictureSource parse_picture(std::string_view text) {
    auto lines = split_lines(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) throw SourceError(1, 0, "the picture has no rows");
    if (lines.size() > picture_side_limit) {
        throw SourceError(picture_side_limit + 1, 0,
                          "the picture has more than " + std::to_string(picture_side_limit) + " rows");
    }

    PictureSource picture;
    picture.columns = static_cast<int>(lines[0].size());
    picture.rows = static_cast<int>(lines.size());
    // Reached when an empty first line is followed by a row that is not empty; a text of empty
    // lines alone has failed above.
    if (picture.columns == 0) throw SourceError(1, 0, "the first row is empty");
    if (picture.columns > picture_side_limit) {
        throw SourceError(1, picture_side_limit + 1,
                          "the row is longer than " + std::to_string(picture_side_limit) + " pixels");
    }
    picture.pixels.reserve(static_cast<std::size_t>(picture.columns * picture.rows));
    for (int y = 0; y < picture.rows; ++y) {
        const std::string_view row = lines[static_cast<std::size_t>(y)];
        // Within a row a bad digit is reported before a wrong length. Pixels of an overlong row
        // beyond the set width are not looked at.
        for (int x = 0; x < static_cast<int>(row.size()) && x < picture.columns; ++x) {
            const int value = digit_value(row[static_cast<std::size_t>(x)]);
            if (value < 0) {
                throw SourceError(y + 1, x + 1,
                                  describe(row[static_cast<std::size_t>(x)]) + " is no colour digit (0 to 9, A to F)");
            }
            picture.pixels.push_back(static_cast<std::int16_t>(value));
        }
        if (static_cast<int>(row.size()) != picture.columns) {
            // With a first row of 10 pixels, a row of 8 is faulted at column 9, the first one
            // missing, and a row of 12 at column 11, the first one too many.
            throw SourceError(y + 1, std::min(static_cast<int>(row.size()), picture.columns) + 1,
                              "the row has " + std::to_string(row.size()) + " pixels, the first row has " +
                                  std::to_string(picture.columns));
        }
    }
    return picture;
}

std::string format_picture(const PictureSource& picture) {
    std::string text;
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.columns; ++x) {
            const std::int16_t colour = picture.at(x, y);
            if (colour < 0 || colour > 15) {
                throw std::invalid_argument("the pixel at column " + std::to_string(x) + ", row " +
                                            std::to_string(y) + " has colour " + std::to_string(colour) +
                                            ", which a picture source cannot hold (only 0 to 15)");
            }
            text += digits[static_cast<std::size_t>(colour)];
        }
        text += '\n';
    }
    return text;
}

}  // namespace tools
