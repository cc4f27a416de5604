#pragma once
// What the screen's 80 x 30 text grid shows as text: the byte last drawn into each cell, for
// whoever reads the screen without its pixels (a screen reader's mirror of it in the web page).
// A cell whose middle a picture, a block or a filled box covers afterwards no longer counts.

#include <array>
#include <string>

namespace console {

// The text grid over the 640 x 480 screen: 80 columns of 30 rows, each cell 8 x 16 pixels.
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 30;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

class TextCells {
public:
    static constexpr int columns = text_columns;
    static constexpr int rows = text_rows;

    TextCells() { clear(); }

    // `row` and `column` count from 1.
    void put(int row, int column, unsigned char byte);
    void clear();
    void clear_rows(int first_row, int last_row);
    // Rows 2 to `last_row` move up one row; `last_row` becomes blank.
    void scroll_up(int last_row);
    // Forgets every cell whose middle pixel lies in the rectangle of pixels (x1, y1)..(x2, y2).
    void cover(int x1, int y1, int x2, int y2);

    // The rows as lines without their trailing blanks, with the blank lines at the end left out;
    // the bytes that are no printable ASCII stand as blanks.
    std::string text() const;
    // Whether the cells changed since the last call of taken_change().
    bool taken_change();

private:
    std::array<unsigned char, columns * rows> cells_{};
    bool changed_ = true;
};

}  // namespace console
