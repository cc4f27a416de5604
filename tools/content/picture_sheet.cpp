/*
 * Paints each picture twice on a grey frame: once at a scale chosen by its name and, one slot
 * lower, at a scale chosen by its size. Pictures fill a grid from the left, ten to a row, in the
 * order of the list. Later ones paint over earlier ones where they overlap, and whatever falls
 * outside the screen is dropped.
 */
#include "tools/content/picture_sheet.h"

#include <algorithm>

namespace tools {

namespace {

constexpr int margin = 10;
constexpr int slot = 60;     // a 50 x 50 square and its gap
constexpr int grey = 7;      // the sheet's background, so black picture pixels show
constexpr int per_row = 10;

int magnification(const std::string& name) {
    if (name == "ziv") return 1;
    if (name == "man" || name == "man1") return 2;
    return 5;
}

}  // namespace

console::Frame picture_sheet(const std::vector<NamedPicture>& pictures) {
    console::Frame frame;
    frame.fill(grey);
    const auto put = [&](int x, int y, int colour) {
        if (x < 0 || y < 0 || x >= console::screen_width || y >= console::screen_height) return;
        frame[static_cast<std::size_t>(y) * console::screen_width + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(std::clamp(colour, 0, 15));
    };
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const auto& [name, picture] = pictures[index];
        const int scale = magnification(name);
        // Picture 12 lands in column 2 of row 1, at left 130 and top 130; a row takes two slots in
        // height because of the second copy.
        const int left = margin + static_cast<int>(index % per_row) * slot;
        const int top = margin + static_cast<int>(index / per_row) * slot * 2;
        for (int y = 0; y < picture.rows; ++y) {
            for (int x = 0; x < picture.columns; ++x) {
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) put(left + x * scale + dx, top + y * scale + dy, picture.at(x, y));
                }
            }
        }
        // Below it, the same picture twice as large again, to judge the details.
        for (int y = 0; y < picture.rows; ++y) {
            for (int x = 0; x < picture.columns; ++x) {
                // Fits the longer side into 50 screen pixels: 10 gives 5, 25 gives 2, and 51 would
                // give 0, which max raises to 1.
                const int big = std::max(1, 50 / std::max(picture.columns, picture.rows));
                for (int dy = 0; dy < big; ++dy) {
                    for (int dx = 0; dx < big; ++dx) put(left + x * big + dx, top + slot + y * big + dy, picture.at(x, y));
                }
            }
        }
    }
    return frame;
}

}  // namespace tools
