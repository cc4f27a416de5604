/*
 * Keeps the grid's bytes in one row-by-row array and turns them into lines on request. Drawing,
 * clearing, scrolling and covering edit the array and raise one shared flag, which taken_change()
 * reads and resets, so a single poller can tell when text() is worth calling again.
 */
#include "console/text/text_cells.h"

#include <algorithm>
#include <cstring>

namespace console {

namespace {

constexpr unsigned char blank = ' ';

}  // namespace

void TextCells::put(int row, int column, unsigned char byte) {
    if (row < 1 || row > rows || column < 1 || column > columns) return;
    // Row 2, column 3 is index 80 + 2 = 82.
    unsigned char& cell = cells_[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    if (cell != byte) changed_ = true;
    cell = byte;
}

void TextCells::clear() {
    cells_.fill(blank);
    changed_ = true;
}

void TextCells::clear_rows(int first_row, int last_row) {
    first_row = std::max(first_row, 1);
    last_row = std::min(last_row, rows);
    if (first_row > last_row) return;
    std::fill(cells_.begin() + (first_row - 1) * columns, cells_.begin() + last_row * columns, blank);
    changed_ = true;
}

void TextCells::scroll_up(int last_row) {
    last_row = std::min(last_row, rows);
    if (last_row < 2) return;
    // The ranges overlap, hence memmove; the last row keeps its old bytes until clear_rows()
    // blanks it and raises the flag.
    std::memmove(cells_.data(), cells_.data() + columns, static_cast<std::size_t>((last_row - 1) * columns));
    clear_rows(last_row, last_row);
}

void TextCells::cover(int x1, int y1, int x2, int y2) {
    // The cells whose middle (x 4, y 8 of the cell) lies inside.
    const int first_column = std::max(0, (x1 + cell_width / 2) / cell_width);
    const int last_column = std::min(columns - 1, (x2 - cell_width / 2) / cell_width);
    const int first_row = std::max(0, (y1 + cell_height / 2) / cell_height);
    const int last_row = std::min(rows - 1, (y2 - cell_height / 2) / cell_height);
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            unsigned char& cell = cells_[static_cast<std::size_t>(row * columns + column)];
            // Covering cells that are already blank reports no change.
            if (cell != blank) changed_ = true;
            cell = blank;
        }
    }
}

std::string TextCells::text() const {
    std::string text;
    std::size_t kept = 0;  // the length up to the last line that holds something
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            const unsigned char byte = cells_[static_cast<std::size_t>(row * columns + column)];
            line += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : ' ';
        }
        // On an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole line
        // goes.
        line.erase(line.find_last_not_of(' ') + 1);
        if (row > 0) text += '\n';
        text += line;
        if (!line.empty()) kept = text.size();
    }
    // Cuts the line breaks added for blank rows after the last filled one; blank rows above it
    // stay, and an empty grid gives an empty string.
    text.resize(kept);
    return text;
}

bool TextCells::taken_change() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

}  // namespace console
