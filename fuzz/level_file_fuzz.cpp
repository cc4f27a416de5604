// Level files from anywhere: the game's and the editor's readers must reject or read them without
// touching memory outside the level map. (The editor's save writes 2401 values one by one; its
// round trip is a unit test, since it does not depend on the input.)

#include <cstddef>
#include <cstdint>

#include "console/errors/errors.h"
#include "formats/level_file.h"
#include "fuzz/fuzz_input_file.h"

namespace {

const fuzz::InputFile& input() {
    static const fuzz::InputFile file("level_file_fuzz_input");
    return file;
}

void read_as_game(int level_number) {
    formats::LevelMap map{};
    console::BinaryFile file = console::open_binary(input().name());
    const formats::GameLevel level = formats::read_game_level(file, level_number, map);
    if (level.start) {
        const auto [x, y] = *level.start;
        if (x < 0 || x >= formats::level_map_size || y < 0 || y >= formats::level_map_size) fuzz::fail("start outside the map");
        if (map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 2) fuzz::fail("start cell without code 2");
    }
    if (formats::is_bonus_level(level_number) && level.coins != 0) fuzz::fail("coins counted on a bonus level");
    if (level.empty && (level.start || level.coins != 0)) fuzz::fail("an empty level with content");
}

void read_as_editor() {
    console::BinaryFile file = console::open_binary(input().name());
    formats::read_editor_level(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input().hold(data, size);
    for (const int level_number : {1, 10}) {
        try {
            read_as_game(level_number);
        } catch (const console::FatalError&) {
            // A header that does not fit the map is rejected; that is the expected outcome.
        }
    }
    read_as_editor();  // reads a fixed size, so it never raises
    return 0;
}
