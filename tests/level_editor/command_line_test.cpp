// kvedit started with --level N: that level is open at once, without the level number prompt;
// saving still asks for the title and the level number.
#include "startup/programs.h"
#include "tests/level_editor/level_session.h"

namespace level_editor::test {
namespace {

namespace key = console::key;

class StartedLevelEditor : public StartedProgramSession<LevelEditor> {
protected:
    StartedLevelEditor() : StartedProgramSession("kvedit", startup::kvedit_program()) {}
    int run_to_end(const std::vector<std::string>& arguments) {
        return StartedProgramSession::run_to_end(arguments, [](const startup::Options& options) { return options.level; });
    }
};

Grid diagonal() {
    Grid cells{};
    for (int i = 0; i < grid_size; ++i) cells[i][i] = static_cast<std::int16_t>(1 + i % 15);
    return cells;
}

TEST_F(StartedLevelEditor, OpensTheLevelGivenWithoutAskingAndSavesAsAsked) {
    const Bytes level_seven = level_file(diagonal(), "seven");
    write_bytes("uroven7.ur", level_seven);
    // The first key moves the cursor: no prompt takes it.
    press(key::right);
    press(key::tab);
    press(key::enter);  // code 1 at (1, 0)
    press("s");
    answer("eight");
    answer("8");
    ASSERT_EQ(run_to_end({"--level", "7"}), 0);

    EXPECT_EQ(editor->level_number_text(), "8");
    EXPECT_EQ(cell_colour(console.screen(), 3, 3), 4);  // drawn from the file
    const Bytes saved = read_bytes("uroven8.ur");
    ASSERT_EQ(saved.size(), level_file_bytes);
    Grid expected = diagonal();
    expected[1][0] = 1;
    EXPECT_EQ(saved, level_file(expected, "eight"));
    EXPECT_EQ(read_bytes("uroven7.ur"), level_seven);
}

TEST_F(StartedLevelEditor, AMissingLevelIsCreatedEmptyAsWhenTyped) {
    ASSERT_EQ(run_to_end({"--level=42"}), 0);
    EXPECT_EQ(editor->grid(), Grid{});
    EXPECT_EQ(editor->level_number_text(), "42");
    EXPECT_EQ(read_bytes("uroven42.ur"), Bytes{});
}

TEST_F(StartedLevelEditor, WithoutTheOptionItAsks) {
    write_bytes("uroven3.ur", level_file(diagonal(), "three"));
    answer("3");
    ASSERT_EQ(run_to_end({}), 0);
    EXPECT_EQ(editor->grid(), diagonal());
}

}  // namespace
}  // namespace level_editor::test
