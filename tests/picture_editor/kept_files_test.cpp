// An obredit save never loses the picture it replaces: the older bytes stay beside it as
// NAME.bak when the save changes them, and the window is told what was saved.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/picture_editor/picture_session.h"

namespace picture_editor::test {
namespace {

namespace key = console::key;

TEST_F(PictureEditorSession, ASaveOverAnotherPictureKeepsItsOlderBytes) {
    const Bytes tile = picture_file(9, 9, pattern);
    write_bytes("zed.obr", tile);
    const Bytes older_figure = picture_file(2, 2, [](int, int) { return 7; });
    write_bytes("kvaplin.obr", older_figure);
    answer("zed.obr");
    // Saved unchanged under its own name (no backup), then as the smaller 3 x 3 corner over
    // kvaplin.obr, which held other pixels there.
    move_to(8, 8);
    save_as("zed.obr");
    press(key::up, 7);
    press(key::left, 7);
    save_as("kvaplin.obr");
    ASSERT_EQ(run_to_end(), 0);

    EXPECT_EQ(read_bytes("zed.obr"), tile);
    EXPECT_FALSE(std::filesystem::exists("zed.obr.bak"));
    EXPECT_EQ(read_bytes("kvaplin.obr.bak"), older_figure);
    EXPECT_EQ(read_bytes("kvaplin.obr"), picture_file(2, 2, pattern));
    EXPECT_EQ(host.notices(), (std::vector<std::string>{"saved zed.obr", "saved kvaplin.obr; the older one is kept as kvaplin.obr.bak"}));
}

}  // namespace
}  // namespace picture_editor::test
