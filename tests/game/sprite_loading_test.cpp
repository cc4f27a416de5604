// The sprite set built at start-up from the picture files: magnified pictures drawn into the
// corner of the blue screen, with whatever an earlier picture left where a picture is small.

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

constexpr int blue = 1;

class SpriteLoading : public ::testing::Test {
protected:
    // Start-up loads the sprites and then waits in the menu, where the script ends.
    const game::SpriteSet& load() {
        EXPECT_EQ(session.run(), GameSession::Ending::script_ended);
        return session.game.sprites();
    }
    ScratchDirectory directory;
    GameSession session;
};

auto solid(int colour) {
    return [colour](int, int) { return colour; };
}

TEST_F(SpriteLoading, WithoutPictureFilesTilesAreBlueWithABlackCornerAndTheFilesAreCreated) {
    const game::SpriteSet& sprites = load();
    ASSERT_EQ(sprites.wall.width, 50);
    ASSERT_EQ(sprites.wall.height, 50);
    EXPECT_EQ(block_pixel(sprites.wall, 0, 0), 0);
    EXPECT_EQ(block_pixel(sprites.wall, 4, 4), 0);
    EXPECT_EQ(block_pixel(sprites.wall, 5, 0), blue);
    EXPECT_EQ(block_pixel(sprites.wall, 49, 49), blue);
    // The figures' black pixels fall inside the tiles' black corner.
    EXPECT_EQ(block_pixel(sprites.figure_left, 3, 1), 0);
    EXPECT_EQ(block_pixel(sprites.figure_left, 5, 0), blue);
    ASSERT_EQ(sprites.life_icon.width, 25);
    ASSERT_EQ(sprites.life_icon.height, 25);
    EXPECT_EQ(block_pixel(sprites.life_icon, 0, 0), 0);
    for (const char* name : {"zed.obr", "cil.obr", "bod.obr", "ohen.obr", "hop.obr", "hopz.obr", "lek.obr",
                             "man.obr", "man1.obr", "ziv.obr"}) {
        ASSERT_TRUE(std::filesystem::exists(name)) << name;
        EXPECT_EQ(std::filesystem::file_size(name), 0u) << name;
    }
}

TEST_F(SpriteLoading, ASmallPictureLeavesBlueOrTheEarlierPictureInItsSquare) {
    write_picture("zed.obr", 4, 4, solid(6));  // 5 x 5 pixels: the top-left quarter
    write_picture("cil.obr", 4, 4, solid(3));
    const game::SpriteSet& sprites = load();
    EXPECT_EQ(block_pixel(sprites.wall, 24, 24), 6);
    EXPECT_EQ(block_pixel(sprites.wall, 25, 0), blue);
    EXPECT_EQ(block_pixel(sprites.wall, 0, 25), blue);
    EXPECT_EQ(block_pixel(sprites.wall, 49, 49), blue);
    EXPECT_EQ(block_pixel(sprites.door, 24, 24), 3);
    EXPECT_EQ(block_pixel(sprites.door, 25, 25), blue);
}

TEST_F(SpriteLoading, AFullTenByTenWallShowsThroughASmallerDoor) {
    write_picture("zed.obr", 9, 9, [](int x, int y) { return (x + y) % 16; });
    write_picture("cil.obr", 4, 4, solid(3));
    const game::SpriteSet& sprites = load();
    EXPECT_EQ(block_pixel(sprites.wall, 45, 45), 18 % 16);
    EXPECT_EQ(block_pixel(sprites.wall, 5, 0), 1);  // pixel (1, 0)
    EXPECT_EQ(block_pixel(sprites.door, 24, 24), 3);
    EXPECT_EQ(block_pixel(sprites.door, 25, 0), 5);   // the wall's pixel (5, 0)
    EXPECT_EQ(block_pixel(sprites.door, 49, 49), 18 % 16);
}

TEST_F(SpriteLoading, APictureLargerThanItsSquareIsCutToItsTopLeftPart) {
    // A 25 x 25 medkit at magnification 5 reaches (124, 124); only its first 10 x 10 pixels count.
    write_picture("lek.obr", 24, 24, [](int x, int y) { return x < 10 && y < 10 ? 7 : 12; });
    const game::SpriteSet& sprites = load();
    EXPECT_EQ(block_pixel(sprites.medkit, 0, 0), 7);
    EXPECT_EQ(block_pixel(sprites.medkit, 49, 49), 7);
    // The figure front's square (0..49) lies inside what the medkit drew.
    EXPECT_EQ(block_pixel(sprites.figure_front, 49, 49), 7);
}

TEST_F(SpriteLoading, TheLeftFigureIsMirroredOneColumnToTheRightOverTheRightFiguresEdge) {
    // man1.obr: 25 x 25, column 0 in colour 2, the columns 1 to 24 each in colour 1 + x % 14.
    write_picture("man1.obr", 24, 24, [](int x, int) { return x == 0 ? 2 : 3 + x % 12; });
    const game::SpriteSet& sprites = load();
    for (int y : {0, 49}) {
        EXPECT_EQ(block_pixel(sprites.figure_right, 0, y), 2);
        EXPECT_EQ(block_pixel(sprites.figure_right, 2, y), 3 + 1);
        EXPECT_EQ(block_pixel(sprites.figure_left, 0, y), 2);
        EXPECT_EQ(block_pixel(sprites.figure_left, 1, y), 2);
        // Screen columns 2k and 2k + 1 show source column 25 - k.
        for (int k = 1; k <= 24; ++k) {
            EXPECT_EQ(block_pixel(sprites.figure_left, 2 * k, y), 3 + (25 - k) % 12) << k;
            EXPECT_EQ(block_pixel(sprites.figure_left, 2 * k + 1, y), 3 + (25 - k) % 12) << k;
        }
    }
}

TEST(SpriteLoadingOfAFractionalWidth, EachCornerOfAMirroredBoxIsRoundedOnItsOwn) {
    // man1.obr with width 24.25 or 24.75: source column x gives the box from 2 * (width + 1) - 2x to
    // one column right of it, and each corner is rounded to even on its own. At 24.25 the boxes are
    // three columns wide and overlap; at 24.75 they are one column wide and the figure right shows
    // between them (its screen column c shows source column c / 2).
    const auto source_colour = [](int x) { return x == 0 ? 2 : 3 + x % 12; };
    struct Case {
        float width;
        int column;
        int source;
    };
    const Case cases[] = {
        {24.25f, 0, 0}, {24.25f, 2, 24}, {24.25f, 4, 24}, {24.25f, 5, 23}, {24.25f, 49, 1},
        {24.75f, 3, 1}, {24.75f, 4, 24}, {24.75f, 5, 2},  {24.75f, 48, 2}, {24.75f, 49, 24},
    };
    for (float width : {24.25f, 24.75f}) {
        ScratchDirectory directory;
        write_picture("man1.obr", width, 24, [&](int x, int) { return source_colour(x); });
        GameSession session;
        ASSERT_EQ(session.run(), GameSession::Ending::script_ended);
        const console::SpriteBlock& left = session.game.sprites().figure_left;
        for (const Case& c : cases) {
            if (c.width != width) continue;
            EXPECT_EQ(block_pixel(left, c.column, 10), source_colour(c.source)) << width << " column " << c.column;
        }
    }
}

TEST_F(SpriteLoading, TheLifeIconDrawsOnePixelPerPictureAndKeepsWhatTheLeftFigureLeft) {
    write_picture("man1.obr", 24, 24, solid(11));
    write_picture("ziv.obr", 9, 9, solid(14));
    const game::SpriteSet& sprites = load();
    EXPECT_EQ(block_pixel(sprites.life_icon, 9, 9), 14);
    EXPECT_EQ(block_pixel(sprites.life_icon, 10, 0), 11);
    EXPECT_EQ(block_pixel(sprites.life_icon, 24, 24), 11);
}

TEST_F(SpriteLoading, BytesAfterTheLastPixelAreNotRead) {
    write_picture("zed.obr", 1, 1, solid(6));
    std::vector<std::uint8_t> longer = test_support::file_bytes("zed.obr");
    for (int i = 0; i < 40; ++i) longer.push_back(9);
    write_file("zed.obr", longer);
    const game::SpriteSet& sprites = load();
    EXPECT_EQ(block_pixel(sprites.wall, 9, 9), 6);
    EXPECT_EQ(block_pixel(sprites.wall, 10, 0), blue);
}

TEST_F(SpriteLoading, AHeaderBeyondThePictureBufferEndsWithAnError) {
    write_picture("zed.obr", 51, 2, solid(6));
    EXPECT_THROW(session.game.run(), console::FatalError);
}

}  // namespace
}  // namespace game_test
