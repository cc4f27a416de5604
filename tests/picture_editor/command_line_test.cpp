// obredit started with FILE: that picture is open at once, without the name prompt; saving still
// asks for the name.
#include "startup/programs.h"
#include "tests/picture_editor/picture_session.h"

namespace picture_editor::test {
namespace {

namespace key = console::key;

class StartedPictureEditor : public StartedProgramSession<PictureEditor> {
protected:
    StartedPictureEditor() : StartedProgramSession("obredit", startup::obredit_program()) {}
    int run_to_end(const std::vector<std::string>& arguments) {
        return StartedProgramSession::run_to_end(arguments, [](const startup::Options& options) { return options.file; });
    }
};

TEST_F(StartedPictureEditor, OpensTheFileGivenWithoutAskingAndAsksTheNameWhenSaving) {
    const Bytes tile = picture_file(3, 2, pattern);
    write_bytes("tile.obr", tile);
    // The first key moves the cursor: no prompt takes it. Region mode at (1, 1), saved as copy.obr.
    press(key::right);
    press(key::down);
    press("s");
    press(key::enter);
    answer("copy.obr");
    ASSERT_EQ(run_to_end({"--scale", "2", "tile.obr"}), 0);

    EXPECT_EQ(editor->file_name(), "copy.obr");
    for (int x = 0; x <= 3; ++x) {
        for (int y = 0; y <= 2; ++y) EXPECT_EQ(cell_colour(console.screen(), x, y), pattern(x, y)) << x << ", " << y;
    }
    // One pixel beyond the cursor in both directions.
    EXPECT_EQ(read_bytes("copy.obr"), picture_file(2, 2, pattern));
    EXPECT_EQ(read_bytes("tile.obr"), tile);
}

TEST_F(StartedPictureEditor, AFileNamedAfterTheEndOfOptionsMayLookLikeAnOption) {
    write_bytes("--help", picture_file(0, 0, [](int, int) { return 12; }));
    ASSERT_EQ(run_to_end({"--", "--help"}), 0);
    EXPECT_EQ(editor->grid()[0][0], 12);
}

}  // namespace
}  // namespace picture_editor::test
