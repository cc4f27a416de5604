// A picture drawn and saved with obredit becomes the game's tile: the game's start-up loads it
// into its sprite set, five screen pixels per picture pixel.
#include <cstdlib>
#include <filesystem>

#include "game/game.h"
#include "tests/picture_editor/picture_session.h"

namespace picture_editor::test {
namespace {

namespace key = console::key;

struct Stroke {
    int x;
    int y;
    int colour;
};

TEST_F(PictureEditorSession, SavedWallPictureIsTheGamesWallTile) {
    const Stroke strokes[] = {{0, 0, 4}, {9, 0, 14}, {3, 5, 2}, {9, 9, 15}, {0, 9, 1}};
    answer("");
    int column = 0;
    int row = 0;
    const auto go_to = [&](int x, int y) {
        press(x > column ? key::right : key::left, std::abs(x - column));
        press(y > row ? key::down : key::up, std::abs(y - row));
        column = x;
        row = y;
    };
    for (const Stroke& stroke : strokes) {
        go_to(stroke.x, stroke.y);
        press(key::tab, stroke.colour);
        press(key::enter);
        press(key::backspace, stroke.colour);  // back to colour 0 for the next stroke
    }
    // The 10 x 10 picture that fills a tile: region mode with the cursor at (8, 8).
    go_to(8, 8);
    save_as("zed.obr");
    ASSERT_EQ(run_to_end(), 0);
    ASSERT_EQ(std::filesystem::file_size("zed.obr"), 208u);

    console::HeadlessHost game_host;
    game_host.set_idle_limit(1s);
    console::Console game_console(game_host, "kvaplin");
    game::Game game(game_console);
    // Start-up loads the sprites and then waits in the main menu until the script runs out.
    EXPECT_THROW(game.run(), console::HeadlessHost::ScriptEnded);

    const console::SpriteBlock& wall = game.sprites().wall;
    ASSERT_EQ(wall.width, 50);
    ASSERT_EQ(wall.height, 50);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            int expected = 0;
            for (const Stroke& stroke : strokes) {
                if (stroke.x == x / 5 && stroke.y == y / 5) expected = stroke.colour;
            }
            ASSERT_EQ(wall.pixels[static_cast<std::size_t>(y * 50 + x)], expected) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace picture_editor::test
