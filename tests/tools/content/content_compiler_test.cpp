/*
 * Compiles small level and picture sources in a scratch directory, checks the binary files at
 * fixed offsets and turns them back into text. The fixture's helpers write a source, build a level
 * text and read a file back as a string. The error cases look for ContentError, and a compile that
 * fails must leave no output file. The level numbers taken from file names are tested without the
 * fixture, since they need no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/content/content_compiler.h"
#include "tools/content/level_source.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class ContentCompiler : public ::testing::Test {
protected:
    // Parent folders are created first so that a test can name a nested path such as
    // content/levels/01.txt. The stream is a temporary that closes at the end of its statement, so
    // the text is complete before the compiler opens the file.
    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Row 0 is all wall, the other rows are empty and the start is at (1, 1). There is no door,
    // which compiling accepts.
    static std::string level_text(const std::string& title) {
        std::string text = title + "\n";
        for (int y = 0; y < tools::level_side; ++y) {
            std::string row(tools::level_side, y == 0 ? '#' : '.');
            if (y == 1) row[1] = 'S';
            text += row + "\n";
        }
        return text;
    }
    static std::string bytes_of(const fs::path& path) {
        const test_support::Bytes bytes = test_support::file_bytes(path);
        return {bytes.begin(), bytes.end()};
    }
    test_support::ScratchDirectory scratch;
    // Initialised from scratch, so it must stay declared after it.
    const fs::path dir = scratch.path();
};

TEST_F(ContentCompiler, LevelFileHasTheEditorsLayoutAndDecompilesToItsSource) {
    write(dir / "07.txt", level_text("Sedm"));
    tools::compile_level(dir / "07.txt", dir / "uroven7.ur");
    const std::string bytes = bytes_of(dir / "uroven7.ur");
    // 8 bytes of header, 49 * 49 cells of 2 bytes (4802) and 16 of title make 4826.
    ASSERT_EQ(bytes.size(), 4826u);
    // Two little-endian floats of 48.0, the highest index on a side of 49 cells. The explicit
    // length 8 is needed because the literal starts with a zero byte.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x00\x40\x42\x00\x00\x40\x42", 8));
    // Cell (1, 1), the start, lies at 8 + 2 * (1 * 49 + 1); cell (1, 0), a wall, at 8 + 2 * 49.
    EXPECT_EQ(bytes.substr(8 + 2 * 50, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(bytes.substr(8 + 2 * 49, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(bytes.substr(4810), "Sedm            ");
    EXPECT_EQ(tools::decompile_level(dir / "uroven7.ur"), level_text("Sedm"));
}

TEST_F(ContentCompiler, PictureFileHoldsItsSizeAndPixelsAndDecompiles) {
    write(dir / "a.txt", "12\n34\n56\n");
    tools::compile_picture(dir / "a.txt", dir / "a.obr");
    const std::string bytes = bytes_of(dir / "a.obr");
    ASSERT_EQ(bytes.size(), 8u + 2 * 6);
    // Width 1.0 and height 2.0, then x outer: (0,0)=1 (0,1)=3 (0,2)=5 (1,0)=2 ...
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x00\x80\x3f\x00\x00\x00\x40", 8));
    EXPECT_EQ(bytes.substr(8), std::string("\x01\x00\x03\x00\x05\x00\x02\x00\x04\x00\x06\x00", 12));
    EXPECT_EQ(tools::decompile_picture(dir / "a.obr"), "12\n34\n56\n");
}

// Two by two pixels take 8 + 2 * 4 = 16 bytes; writing over the old file without cutting it would
// leave 500.
TEST_F(ContentCompiler, ReplacesALongerOldFileWhole) {
    write(dir / "old.obr", std::string(500, 'x'));
    write(dir / "a.txt", "00\n00\n");
    tools::compile_picture(dir / "a.txt", dir / "old.obr");
    EXPECT_EQ(bytes_of(dir / "old.obr").size(), 16u);
}

// A level's leading zero is dropped (01.txt becomes uroven1.ur), while a picture keeps its own
// name.
TEST_F(ContentCompiler, CompilesAContentFolderUnderTheGamesNames) {
    write(dir / "content/levels/01.txt", level_text("Jedna"));
    write(dir / "content/levels/12.txt", level_text("Dvanact"));
    write(dir / "content/pictures/zed.txt", "0000000000\n");
    const auto written = tools::compile_content(dir / "content", dir / "out");
    EXPECT_EQ(written.size(), 3u);
    EXPECT_TRUE(fs::exists(dir / "out/uroven1.ur"));
    EXPECT_TRUE(fs::exists(dir / "out/uroven12.ur"));
    EXPECT_TRUE(fs::exists(dir / "out/zed.obr"));
}

TEST_F(ContentCompiler, ErrorsNameTheFileAndPlace) {
    std::string text = level_text("Tri");
    text[text.find('\n', text.find('\n') + 1) + 1] = 'x';  // row 1, on line 3
    write(dir / "03.txt", text);
    try {
        tools::compile_level(dir / "03.txt", dir / "uroven3.ur");
        FAIL() << "no error";
    } catch (const tools::ContentError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("03.txt: line 3, column 1"), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(dir / "uroven3.ur"));
    // Decompiling a missing file reports it and creates nothing.
    EXPECT_THROW(tools::decompile_level(dir / "uroven9.ur"), tools::ContentError);
    EXPECT_FALSE(fs::exists(dir / "uroven9.ur"));
}

TEST_F(ContentCompiler, DecompileRefusesCodesASourceCannotHold) {
    write(dir / "01.txt", level_text("X"));
    tools::compile_level(dir / "01.txt", dir / "uroven1.ur");
    {
        std::fstream file(dir / "uroven1.ur", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8 + 2 * 100);
        file.write("\x10\x00", 2);  // code 16
    }
    EXPECT_THROW(tools::decompile_level(dir / "uroven1.ur"), tools::ContentError);
}

// The refused names cover a missing number and both ends of the range: 0 and 100 are out.
TEST(LevelNumber, ComesFromSourceOrLevelFileNames) {
    EXPECT_EQ(tools::level_number_of("content/levels/07.txt"), 7);
    EXPECT_EQ(tools::level_number_of("uroven12.ur"), 12);
    EXPECT_THROW(tools::level_number_of("seven.txt"), tools::ContentError);
    EXPECT_THROW(tools::level_number_of("00.txt"), tools::ContentError);
    EXPECT_THROW(tools::level_number_of("uroven100.ur"), tools::ContentError);
}

}  // namespace
