#pragma once
// obredit on the headless host, with picture files made and read byte by byte.

#include <functional>
#include <string_view>

#include "picture_editor/picture_editor.h"
#include "tests/level_editor/editor_fixture.h"

namespace picture_editor::test {

using namespace level_editor::test;

// Offset of pixel (x, y) in a file of the given height (highest y index).
inline std::size_t pixel_offset(int x, int y, int height) {
    return 8 + 2 * static_cast<std::size_t>(x * (height + 1) + y);
}

// A picture file with highest indices `width` and `height` and the colours `colour(x, y)`.
inline Bytes picture_file(int width, int height, const std::function<int(int, int)>& colour) {
    Bytes bytes;
    put_float(bytes, static_cast<float>(width));
    put_float(bytes, static_cast<float>(height));
    for (int x = 0; x <= width; ++x) {
        for (int y = 0; y <= height; ++y) put_int16(bytes, static_cast<std::int16_t>(colour(x, y)));
    }
    return bytes;
}

inline int pattern(int x, int y) { return (3 * x + 5 * y + 1) % 16; }

class PictureEditorSession : public ProgramSession<PictureEditor> {
public:
    // The answer to the file name prompt that opens an empty grid.
    static constexpr std::string_view start_answer = "";

protected:
    PictureEditorSession() : ProgramSession("obredit") {}

    // Moves the cursor from (0, 0) to (x, y).
    void move_to(int x, int y) {
        press(console::key::right, x);
        press(console::key::down, y);
    }
    // Region mode at the cursor, then the save under `name`.
    void save_as(std::string_view name) {
        press("s");
        press(console::key::enter);
        answer(name);
    }
};

}  // namespace picture_editor::test
