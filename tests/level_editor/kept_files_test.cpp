// A kvedit save never loses the level file it replaces: the older bytes stay beside it as
// NAME.bak (then .bak2 ...) when the save changes them, and the window is told what was saved.
#include <filesystem>
#include <string>

#include "tests/level_editor/level_session.h"

namespace level_editor::test {
namespace {

namespace fs = std::filesystem;
namespace key = console::key;

Grid walls() {
    Grid cells{};
    for (int x = 0; x < grid_size; ++x) cells[x][0] = 1;
    return cells;
}

TEST_F(LevelEditorSession, ASaveOverAnotherLevelKeepsItsOlderBytes) {
    // Level 1 opened and saved as level 2 by mistake: level 2's bytes stay in uroven2.ur.bak.
    const Bytes level_one = level_file(walls(), "one");
    Grid other = walls();
    other[5][5] = 3;
    const Bytes level_two = level_file(other, "two");
    write_bytes("uroven1.ur", level_one);
    write_bytes("uroven2.ur", level_two);
    answer("1");
    save("one", "2");
    // Saved again with a change: the first save's bytes go to the next free name.
    press(key::down);
    press(key::tab, 4);
    press(key::enter);
    save("one", "2");
    ASSERT_EQ(run_to_end(), 0);

    EXPECT_EQ(read_bytes("uroven2.ur.bak"), level_two);
    EXPECT_EQ(read_bytes("uroven2.ur.bak2"), level_one);
    Grid last = walls();
    last[0][1] = 4;
    EXPECT_EQ(read_bytes("uroven2.ur"), level_file(last, "one"));
    EXPECT_EQ(read_bytes("uroven1.ur"), level_one);
    EXPECT_EQ(host.notices(), (std::vector<std::string>{"saved uroven2.ur; the older one is kept as uroven2.ur.bak",
                                                        "saved uroven2.ur; the older one is kept as uroven2.ur.bak2"}));
}

TEST_F(LevelEditorSession, ASaveThatChangesNothingOrFillsAnEmptyFileKeepsNoBackup) {
    const Bytes level_one = level_file(walls(), "one");
    // A longer file that starts with the same bytes: the save rewrites them and keeps the rest.
    Bytes longer = level_one;
    longer.push_back(0x7f);
    write_bytes("uroven1.ur", longer);
    write_bytes("uroven4.ur", {});
    answer("1");
    save("one", "1");
    save("one", "3");   // uroven3.ur is not there
    save("one", "4");   // uroven4.ur is empty
    ASSERT_EQ(run_to_end(), 0);

    EXPECT_EQ(read_bytes("uroven1.ur"), longer);
    EXPECT_EQ(read_bytes("uroven3.ur"), level_one);
    for (const char* name : {"uroven1.ur.bak", "uroven3.ur.bak", "uroven4.ur.bak"}) EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_EQ(host.notices(), (std::vector<std::string>{"saved uroven1.ur", "saved uroven3.ur", "saved uroven4.ur"}));
}

}  // namespace
}  // namespace level_editor::test
