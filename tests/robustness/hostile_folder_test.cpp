// Every writer of the programs' files, in each hostile play folder: nothing outside the folder
// changes, nothing blocks, and the folder holds either what it held or the whole new file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/files/binary_file.h"
#include "console/files/whole_file.h"
#include "formats/level_file.h"
#include "formats/picture_file.h"
#include "game/progress_file.h"
#include "tests/support/hostile_folder.h"
#include "tests/support/scratch_directory.h"

namespace robustness {
namespace {

namespace fs = std::filesystem;
using test_support::HostileWriter;

void save_level() {
    formats::EditorLevel level;
    for (int x = 0; x < 49; ++x) level.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(x)] = 1;
    level.cells[3][4] = 2;
    console::BinaryFile file = console::open_binary("uroven13.ur");
    formats::write_editor_level(file, level);
    file.close_file();
}

void save_picture() {
    formats::Picture picture(9, 9);
    for (int x = 0; x <= 9; ++x) picture.set_pixel(x, 9 - x, 14);
    console::BinaryFile file = console::open_binary("zed.obr");
    formats::write_picture(file, picture);
    file.close_file();
}

const std::string old_picture = "the picture a save is about to replace";

// The bytes `writer` leaves in its file when it writes into a folder without anything planted.
std::string clean_result(const HostileWriter& writer) {
    test_support::ScratchDirectory directory;
    if (writer.prepare) writer.prepare();
    writer.write();
    const std::optional<std::string> bytes = console::files::read_small_file(writer.target, 1 << 20);
    return bytes.value_or("(nothing written)");
}

// Cases, in order: nothing planted; at the target a symlink to a file outside, a dangling
// symlink, a FIFO, a folder; at the temporary a symlink outside, a FIFO, a folder; a read-only
// file at the target; a read-only folder; a full disk.
const std::vector<HostileWriter> writers = {
    {"level save", "uroven13.ur", {}, nullptr, save_level, "cccuucccuue"},
    {"picture save", "zed.obr", {}, nullptr, save_picture, "cccuucccuue"},
    {"progress", "postup.txt", {}, nullptr, [] { game::keep_level_reached(5); }, "cccuucccuuu"},
    // A backup takes the next free name where the first is taken by anything.
    {"backup", "zed.obr.bak", {"zed.obr.bak2"}, [] { test_support::make_file("zed.obr", old_picture); },
     [] { console::files::keep_backup("zed.obr"); }, "cccccccccuu"},
};

TEST(HostileFolders, EveryWriterLeavesTheOldFileOrTheWholeNewOneAndNothingOutside) {
    for (const HostileWriter& writer : writers) {
        const std::string complete = clean_result(writer);
        for (const std::string& failure : test_support::hostile_folder_failures(writer, complete)) ADD_FAILURE() << failure;
    }
}

}  // namespace
}  // namespace robustness
