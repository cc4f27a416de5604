#pragma once
// kvedit on the headless host, with level files made and read byte by byte.

#include <string>
#include <string_view>

#include "level_editor/level_editor.h"
#include "tests/level_editor/editor_fixture.h"

namespace level_editor::test {

using editor_common::Grid;
using editor_common::grid_size;

inline constexpr std::size_t level_file_bytes = 4826;
inline constexpr std::size_t title_offset = 8 + 2 * grid_size * grid_size;

inline std::size_t cell_offset(int x, int y) { return 8 + 2 * static_cast<std::size_t>(x * grid_size + y); }

// A level file as the level editor writes it, with the header values given.
inline Bytes level_file(const Grid& cells, std::string_view title, float width = 48, float height = 48) {
    Bytes bytes;
    put_float(bytes, width);
    put_float(bytes, height);
    for (const auto& column : cells) {
        for (const std::int16_t code : column) put_int16(bytes, code);
    }
    std::string padded(title);
    padded.resize(16, ' ');
    bytes.insert(bytes.end(), padded.begin(), padded.end());
    return bytes;
}

inline std::string title_in(const Bytes& bytes) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(title_offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(title_offset + 16));
}

class LevelEditorSession : public ProgramSession<LevelEditor> {
public:
    // The answer to the level number prompt that opens an empty grid (level 1, not there yet).
    static constexpr std::string_view start_answer = "1";

protected:
    LevelEditorSession() : ProgramSession("kvedit") {}

    // Saves with the title and level number answers given.
    void save(std::string_view title, std::string_view level) {
        press("s");
        answer(title);
        answer(level);
    }
};

}  // namespace level_editor::test
